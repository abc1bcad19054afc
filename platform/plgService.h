#pragma once

// One installed implementation per small platform interface. An interface
// names itself for the error text:
//
//     class Http { public: static constexpr const char* kServiceName = "HTTP"; ... };
//     platform::Service<Http>().Post(...);
//     platform::ScopedService<Http> use(fakeHttp);   // tests
//
// The Win32 services in the DLL, the POSIX ones in tools and the fakes in
// tests install what they implement; a fake implements only what its test uses.
// One object may implement several interfaces and be installed as each:
//
//     platform::ScopedServices<Files, Clock> use(fake);

#include <string>
#include <tuple>

#include "base/plgError.h"

namespace plg::platform {

template <class T>
struct ServiceSlot {
    static inline T* current = nullptr;
};

template <class T>
T& Service() {
    if (!ServiceSlot<T>::current)
        throw Error(std::string("Platform service \"") + T::kServiceName + "\" is not installed");
    return *ServiceSlot<T>::current;
}

template <class T>
bool HasService() {
    return ServiceSlot<T>::current != nullptr;
}

// Installs the implementation; returns the previous one (may be null).
template <class T>
T* SetService(T* implementation) {
    T* previous = ServiceSlot<T>::current;
    ServiceSlot<T>::current = implementation;
    return previous;
}

template <class T>
class ScopedService {
public:
    explicit ScopedService(T& implementation) : previous_(SetService<T>(&implementation)) {}
    ~ScopedService() { SetService<T>(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    T* previous_;
};

// Installs one object as each of the interfaces it implements.
template <class... T, class Impl>
void SetServices(Impl& implementation) {
    (SetService<T>(&static_cast<T&>(implementation)), ...);
}

// The same for a scope; the previous implementations come back at its end.
template <class... T>
class ScopedServices {
public:
    template <class Impl>
    explicit ScopedServices(Impl& implementation) : scopes_(static_cast<T&>(implementation)...) {}
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    std::tuple<ScopedService<T>...> scopes_;
};

}  // namespace plg::platform
