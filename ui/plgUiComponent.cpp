/*
 * Keeps the links between components consistent: who owns whom, who hears of whose destruction,
 * and which peer hears of a change. Assigning a property runs through Notify to the virtual
 * PropertyChanged and on to the peer under the property's name. A dying component frees what it
 * owns, tells its linked components and leaves its owner, and Notification makes the others null
 * their references. The process-wide backend, screen, application and exception routing are here
 * too.
 */
#include "ui/plgUiComponent.h"

#include "core/plgAplikace.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "ui/plgUiHeadless.h"

namespace plg::ui {

// ---- property access by kind ----

PropertyBase::PropertyBase(TComponent* owner, const char* name, bool published)
    : owner_(owner), name_(name), published_(published) {
    // Entries follow declaration order, base class first; FindProperty relies on that.
    owner_->properties_.push_back(this);
}

namespace {
[[noreturn]] void WrongKind(const PropertyBase& p, const char* access) {
    throw Error(Format("Property %s.%s is not %s", {p.Owner().ClassName(), p.Name(), access}));
}
}  // namespace

int64_t PropertyBase::GetOrd() const { WrongKind(*this, "ordinal"); }
void PropertyBase::SetOrd(int64_t) { WrongKind(*this, "ordinal"); }
std::string PropertyBase::GetStr() const { WrongKind(*this, "a text"); }
void PropertyBase::SetStr(const std::string&) { WrongKind(*this, "a text"); }
double PropertyBase::GetFloat() const { WrongKind(*this, "a number"); }
void PropertyBase::SetFloat(double) { WrongKind(*this, "a number"); }
// Property<T> does not fall back to this pair: for a type that is no pointer its GetObj answers
// null and its SetObj ignores the value.
TObject* PropertyBase::GetObj() const { WrongKind(*this, "an object"); }
void PropertyBase::SetObj(TObject*) { WrongKind(*this, "an object"); }

void PropertyBase::Notify() { owner_->PropertyChanged(*this); }

// Links the new value only. A link to the previous value stays, but its later notice clears
// nothing here because ClearReference compares with the current value.
void PropertyBase::LinkReference(TObject* value) {
    if (auto component = dynamic_cast<TComponent*>(value); component && component != owner_)
        owner_->FreeNotification(component);
}

// ---- components ----

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    DestroyComponents();
    for (TComponent* other : std::vector<TComponent*>(freeNotifies_)) {
        other->Notification(this);
        // Both sides hold the link, so the other's entry goes too; otherwise it would later notify
        // a dead component.
        auto& list = other->freeNotifies_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    freeNotifies_.clear();
    if (owner_) owner_->RemoveComponent(this);
    peer_.reset();
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) delete components_.back();
}

void TComponent::InsertComponent(TComponent* c) { components_.push_back(c); }

void TComponent::RemoveComponent(TComponent* c) {
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    // When the owner itself is dying, siblings are not told from here; those linked by
    // FreeNotification still hear it from the component's own destructor.
    if (destroying_) return;
    // The owner and everything it owns forget the component.
    Notification(c);
    for (TComponent* sibling : std::vector<TComponent*>(components_)) sibling->Notification(c);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Unnamed components have an empty name and would match.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

void TComponent::EnsureConstructed() {
    if (constructed_) return;
    // Set before the call, so a nested call from AfterConstruction does not run it twice.
    constructed_ = true;
    AfterConstruction();
}

PropertyBase* TComponent::FindProperty(std::string_view name, bool publishedOnly) const {
    // Backwards, so a property redeclared in a derived class wins over the base's of the same
    // name.
    for (auto it = properties_.rbegin(); it != properties_.rend(); ++it)
        if ((!publishedOnly || (*it)->Published()) && SameText((*it)->Name(), name)) return *it;
    return nullptr;
}

void TComponent::SetPeer(std::unique_ptr<ComponentPeer> peer) { peer_ = std::move(peer); }

void TComponent::NotifyPeer(std::string_view what) {
    if (peer_ && !destroying_) peer_->Changed(*this, what);
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
    if (other)
        other->freeNotifies_.erase(std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this),
                                   other->freeNotifies_.end());
}

void TComponent::PropertyChanged(PropertyBase& property) { NotifyPeer(property.Name()); }

void TComponent::Notification(TComponent* component) {
    // Properties of derived classes may already be destroyed while properties_ still lists them,
    // so a dying component must not walk the list.
    if (destroying_) return;
    for (PropertyBase* p : properties_) p->ClearReference(component);
}

// ---- backend, screen, application ----

namespace {
Backend* g_backend = nullptr;
}

HeadlessBackend& DefaultHeadlessBackend() {
    static HeadlessBackend headless;
    return headless;
}

Backend& backend() { return g_backend ? *g_backend : DefaultHeadlessBackend(); }

// Null selects the headless backend again; the returned previous value may be null too.
Backend* SetBackend(Backend* b) {
    Backend* previous = g_backend;
    g_backend = b;
    return previous;
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

TApplication& Application() {
    static TApplication application;
    return application;
}

// Call only from within a catch block: the bare throw needs a current exception. OnException comes
// first, then the plug-in's handler; with neither, or for a type not derived from std::exception,
// the exception leaves this function.
void TApplication::HandleException() {
    try {
        throw;
    } catch (const std::exception& e) {
        if (OnException) {
            OnException(e);
            return;
        }
        // The plug-in's own handler (the host's ShowError) serves every loop.
        if (!plg::Aplikace().OnException) throw;
        plg::Aplikace().OnException(std::current_exception());
    }
}

}  // namespace plg::ui
