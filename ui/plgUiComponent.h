#pragma once

// Components and their published properties.
//
// A component has a name and an owner; the owner frees what it owns. Every
// published property is a Property<T> member that registers itself with its
// component, so that properties can be read and set by name (the RTTI
// helpers) and so that a backend's peer hears of every change through one
// hook, Changed(component, propertyName).
//
//     Label1->Caption = "Období od:";          // sets and notifies
//     if (Edit1->ReadOnly()) ...               // reads
//     Label1->Font.Modify([](TFont& f) { f.Style.Include(fsBold); });

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/plgUiTypes.h"

namespace plg::ui {

class TComponent;

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

// Events are plain function objects: read, saved, replaced and chained freely.
//     auto old = Edit1->OnExit;
//     Edit1->OnExit = [old](TObject* s) { if (old) old(s); ... };
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Put in the public part of every model class: the class name that scripts,
// size keys and error texts use.
#define PLG_CLASSNAME(Name) \
    std::string ClassName() const override { return #Name; }

// Kinds of published properties, numbered as the toolkit's run-time type
// information numbers them (error texts print the number).
enum class TTypeKind {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
    tkArray = 13,
    tkRecord = 14,
    tkInterface = 15,
    tkInt64 = 16,
    tkDynArray = 17,
    tkUString = 18,
};

class PropertyBase {
public:
    PropertyBase(TComponent* owner, const char* name, bool published);
    virtual ~PropertyBase() = default;
    PropertyBase(const PropertyBase&) = delete;
    PropertyBase& operator=(const PropertyBase&) = delete;

    const char* Name() const { return name_; }
    bool Published() const { return published_; }
    TComponent& Owner() const { return *owner_; }

    virtual TTypeKind Kind() const = 0;
    // Access by kind; a call that does not fit the kind throws plg::Error.
    virtual int64_t GetOrd() const;
    virtual void SetOrd(int64_t value);
    virtual std::string GetStr() const;
    virtual void SetStr(const std::string& value);
    virtual double GetFloat() const;
    virtual void SetFloat(double value);
    virtual TObject* GetObj() const;
    virtual void SetObj(TObject* value);
    // Members of an enumeration property, in ordinal order.
    virtual std::span<const char* const> EnumNames() const { return {}; }
    // A referenced component is being destroyed: forget it.
    virtual void ClearReference(TObject*) {}

protected:
    void Notify();
    void LinkReference(TObject* value);

private:
    TComponent* owner_;
    const char* name_;
    bool published_;
};

template <class T>
struct IsSetOf : std::false_type {};
template <class E>
struct IsSetOf<SetOf<E>> : std::true_type {};

template <class T>
class Property final : public PropertyBase {
public:
    Property(TComponent* owner, const char* name, T initial = T{}, bool published = true)
        : PropertyBase(owner, name, published), value_(std::move(initial)) {}

    const T& operator()() const { return value_; }
    const T& Get() const { return value_; }
    // Assigning an equal value changes nothing and notifies no one.
    Property& operator=(const T& value) {
        if (value_ == value) return *this;
        value_ = value;
        if constexpr (std::is_pointer_v<T>) {
            if (value_) LinkReference(value_);
        }
        Notify();
        return *this;
    }
    // Changes a value object in place: Font.Modify([](TFont& f) { f.Size = 10; }).
    template <class F>
    void Modify(F&& change) {
        T copy = value_;
        change(copy);
        *this = copy;
    }
    // For the model itself: stores without telling anyone.
    void SetQuietly(const T& value) { value_ = value; }

    TTypeKind Kind() const override {
        if constexpr (std::is_same_v<T, bool>) return TTypeKind::tkEnumeration;
        else if constexpr (std::is_enum_v<T>) return TTypeKind::tkEnumeration;
        else if constexpr (std::is_same_v<T, char32_t>) return TTypeKind::tkWChar;
        else if constexpr (std::is_integral_v<T>) return sizeof(T) > 4 ? TTypeKind::tkInt64 : TTypeKind::tkInteger;
        else if constexpr (std::is_floating_point_v<T>) return TTypeKind::tkFloat;
        else if constexpr (std::is_same_v<T, std::string>) return TTypeKind::tkUString;
        else if constexpr (IsSetOf<T>::value) return TTypeKind::tkSet;
        else return TTypeKind::tkClass;  // component references and value objects such as fonts
    }
    int64_t GetOrd() const override {
        if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T> || std::is_integral_v<T>)
            return static_cast<int64_t>(value_);
        else if constexpr (IsSetOf<T>::value) return value_.Bits();
        else return PropertyBase::GetOrd();
    }
    void SetOrd(int64_t v) override {
        if constexpr (std::is_same_v<T, bool>) *this = v != 0;
        else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) *this = static_cast<T>(v);
        else PropertyBase::SetOrd(v);
    }
    std::string GetStr() const override {
        if constexpr (std::is_same_v<T, std::string>) return value_;
        else return PropertyBase::GetStr();
    }
    void SetStr(const std::string& v) override {
        if constexpr (std::is_same_v<T, std::string>) *this = v;
        else PropertyBase::SetStr(v);
    }
    double GetFloat() const override {
        if constexpr (std::is_floating_point_v<T>) return value_;
        else return PropertyBase::GetFloat();
    }
    void SetFloat(double v) override {
        if constexpr (std::is_floating_point_v<T>) *this = static_cast<T>(v);
        else PropertyBase::SetFloat(v);
    }
    TObject* GetObj() const override {
        if constexpr (std::is_pointer_v<T>) return value_;
        else return nullptr;
    }
    // An object of the wrong class is ignored, as the toolkit does.
    void SetObj(TObject* v) override {
        if constexpr (std::is_pointer_v<T>) {
            if (!v) *this = nullptr;
            else if (auto typed = dynamic_cast<T>(v)) *this = typed;
        }
    }
    std::span<const char* const> EnumNames() const override {
        if constexpr (std::is_same_v<T, bool>) {
            static constexpr const char* const names[] = {"False", "True"};
            return names;
        } else if constexpr (std::is_enum_v<T>) {
            return EnumTraits<T>::Names();
        } else {
            return {};
        }
    }
    void ClearReference(TObject* gone) override {
        if constexpr (std::is_pointer_v<T>) {
            if (value_ && static_cast<TObject*>(value_) == gone) {
                value_ = nullptr;
                Notify();
            }
        }
    }

private:
    T value_;
};

// What a backend attaches to a component to realise it (a native window, a
// menu handle...). The model calls Changed after every change of a property
// (by its name) and for structural changes ("Controls", "Items", "Columns",
// "Selected", "Text"...). A peer must not call back into the model from its
// destructor: the component is already half destroyed then.
class ComponentPeer {
public:
    virtual ~ComponentPeer() = default;
    virtual void Changed(TComponent& component, std::string_view what) = 0;
};

class TComponent : public TObject {
    // Declared first: the property members below register here as they are built.
    std::vector<PropertyBase*> properties_;
    TComponent* owner_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::unique_ptr<ComponentPeer> peer_;
    bool destroying_ = false;
    bool constructed_ = false;

public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    PLG_CLASSNAME(TComponent)

    Property<std::string> Name{this, "Name"};
    Property<int> Tag{this, "Tag"};

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // Among the owned components, by name without regard to case.
    TComponent* FindComponent(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }
    bool Destroying() const { return destroying_; }

    // Runs once after the most derived constructor (ui::Create does it; a
    // form shown without it gets it on showing). Forms run OnCreate here.
    virtual void AfterConstruction() {}
    void EnsureConstructed();
    bool Constructed() const { return constructed_; }

    const std::vector<PropertyBase*>& Properties() const { return properties_; }
    // A property by name without regard to case; published ones only unless asked.
    PropertyBase* FindProperty(std::string_view name, bool publishedOnly = true) const;

    void SetPeer(std::unique_ptr<ComponentPeer> peer);
    ComponentPeer* Peer() const { return peer_.get(); }
    void NotifyPeer(std::string_view what);

    // Asks to be told (Notification) when `other` is destroyed, and tells
    // `other` in turn; both directions are dropped when either goes.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Called after a property changed; classes react here (calling the base).
    virtual void PropertyChanged(PropertyBase& property);

protected:
    // `component` is being destroyed; the base forgets every property reference to it.
    virtual void Notification(TComponent* component);
    // Frees the owned components, last first. Classes with children call it
    // first thing in their destructor, so owned parts never outlive them.
    void DestroyComponents();
    void SetDestroying() { destroying_ = true; }

private:
    friend class PropertyBase;
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
};

// Creates a component the way the toolkit does: construction, then AfterConstruction.
template <class T, class... Args>
std::unique_ptr<T> Create(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    object->EnsureConstructed();
    return object;
}

}  // namespace plg::ui
