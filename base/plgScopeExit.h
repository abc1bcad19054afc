#pragma once

// Clean-up that runs however a scope is left, in the place of a try/finally:
//
//     q.DisableControls();
//     ScopeExit povol([&] { q.EnableControls(); });
//
// ScopeFail runs its action only when an exception leaves the scope (the
// clean-up a failed step needs and a finished one does not).
//
// When the scope ends normally, an exception of the action goes on to the
// caller. While another exception is already leaving the scope, that first
// one is what the caller sees: the action's own is dropped (two exceptions
// cannot travel at once).

#include <exception>
#include <utility>

namespace plg {

namespace detail {

enum class KdyUklidit { Vzdy, PriChybe };

template <KdyUklidit Kdy, class F>
class [[nodiscard]] TUklid {
public:
    explicit TUklid(F action) : action_(std::move(action)), uncaught_(std::uncaught_exceptions()) {}
    ~TUklid() noexcept(false) {
        if (!active_) return;
        const bool failing = std::uncaught_exceptions() > uncaught_;
        if (Kdy == KdyUklidit::PriChybe && !failing) return;
        if (!failing) {
            action_();
            return;
        }
        try {
            action_();
        } catch (...) {
        }
    }
    TUklid(const TUklid&) = delete;
    TUklid& operator=(const TUklid&) = delete;

    // The action is no longer needed (its work was done another way).
    void Release() { active_ = false; }

private:
    F action_;
    int uncaught_;
    bool active_ = true;
};

}  // namespace detail

template <class F>
class [[nodiscard]] ScopeExit : public detail::TUklid<detail::KdyUklidit::Vzdy, F> {
public:
    explicit ScopeExit(F action) : detail::TUklid<detail::KdyUklidit::Vzdy, F>(std::move(action)) {}
};

template <class F>
class [[nodiscard]] ScopeFail : public detail::TUklid<detail::KdyUklidit::PriChybe, F> {
public:
    explicit ScopeFail(F action) : detail::TUklid<detail::KdyUklidit::PriChybe, F>(std::move(action)) {}
};

template <class F>
ScopeExit(F) -> ScopeExit<F>;
template <class F>
ScopeFail(F) -> ScopeFail<F>;

}  // namespace plg
