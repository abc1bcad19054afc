/*
 * Runs forms in memory, with queued scripts, menu choices and calendar answers standing in for the
 * user. ShowModal stacks the form in modal_, and AfterInput drains the message queue and then
 * tries to close the top of that stack. A form that agrees to close enters closed_, which
 * ShowModal reads to decide whether a script is still needed and whether it may return. The queue
 * and both lists hold plain form pointers, so FormDestroyed must run before a form's memory goes.
 */
#include "ui/plgUiHeadless.h"

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgScopeExit.h"
#include "base/plgText.h"

namespace plg::ui {

namespace {

std::string FormLabel(const TCustomForm& form) { return form.Name().empty() ? form.ClassName() : form.Name(); }

// Depth first: an item is tested before its own subitems, and the first match wins.
TMenuItem* FindItem(TMenuItem* root, const std::string& name) {
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (SameText(item->Name(), name)) return item;
        if (TMenuItem* found = FindItem(item, name)) return found;
    }
    return nullptr;
}

}  // namespace

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::WhenShown(const std::string& nameOrClassName, UserScript script) {
    scripts_.push_back({nameOrClassName, std::move(script)});
}

int HeadlessBackend::CharWidth(const TFont& font) {
    // The division rounds up: size 10 gives 33 / 4 = 8 pixels, 9 when bold. The floor of 1 keeps
    // tiny sizes from measuring as nothing.
    return std::max(1, (font.Size * 3 + 3) / 4) + (font.Style.Contains(fsBold) ? 1 : 0);
}

int HeadlessBackend::TextWidth(const TFont& font, std::string_view text) {
    return static_cast<int>(CharLength(text)) * CharWidth(font);
}

TPoint HeadlessBackend::FrameSize(const TCustomForm& form) {
    switch (form.BorderStyle()) {
        case bsNone: return {0, 0};
        case bsSizeable:
        case bsSizeToolWin: return {16, 39};
        default: return {6, 29};
    }
}

TModalResult HeadlessBackend::ShowModal(TCustomForm& form) {
    form.BeginShow(true);
    ShownForms.push_back(FormLabel(form));
    modal_.push_back(&form);
    // Also covers leaving by exception, when the form is still showing; after a normal close
    // EndShow has already run.
    ScopeExit finish([&] {
        modal_.erase(std::remove(modal_.begin(), modal_.end(), &form), modal_.end());
        closed_.erase(std::remove(closed_.begin(), closed_.end(), &form), closed_.end());
        if (form.Showing()) form.EndShow();
    });
    auto closed = [&] { return std::find(closed_.begin(), closed_.end(), &form) != closed_.end(); };

    // Posted messages alone may close the form, and then no script is used up.
    AfterInput();
    if (!closed()) {
        auto it = std::find_if(scripts_.begin(), scripts_.end(), [&](const Script& s) {
            return SameText(s.Key, form.Name()) || SameText(s.Key, form.ClassName());
        });
        if (it == scripts_.end())
            throw Error(Format("No scripted user for the form %s (%s)", {form.Name(), form.ClassName()}));
        // Taken out of the list before it runs, because the script may show another modal form,
        // which searches and erases in scripts_ too.
        UserScript script = std::move(it->Run);
        scripts_.erase(it);
        script(form);
        AfterInput();
    }
    if (!closed())
        throw Error(Format("The form %s is still open after its scripted user finished", {FormLabel(form)}));
    return form.ModalResult();
}

void HeadlessBackend::AfterInput() {
    ProcessMessages();
    if (!modal_.empty()) CheckModalClose(*modal_.back());
}

void HeadlessBackend::CheckModalClose(TCustomForm& form) {
    // The modal result stays set after closing, so without this a later AfterInput would run the
    // close events again.
    if (std::find(closed_.begin(), closed_.end(), &form) != closed_.end()) return;
    if (form.ModalResult() == mrNone) return;
    bool close = false;
    try {
        close = form.CloseModal();
    } catch (...) {
        Application().HandleException();
        return;
    }
    if (!close) return;
    // Marked before EndShow so that input handled during OnHide cannot close the form twice.
    closed_.push_back(&form);
    form.EndShow();
}

void HeadlessBackend::Show(TCustomForm& form) {
    form.BeginShow(false);
    ShownForms.push_back(FormLabel(form));
}

void HeadlessBackend::Hide(TCustomForm& form) { form.EndShow(); }

void HeadlessBackend::ProcessMessages() {
    // The flag stops the hook from re-entering itself when its actions pump messages. Its
    // exceptions reach the caller, while those of a dispatched message go to the application and
    // the loop continues.
    if (WhileProcessing && !inWhileProcessing_) {
        inWhileProcessing_ = true;
        try {
            WhileProcessing();
        } catch (...) {
            inWhileProcessing_ = false;
            throw;
        }
        inWhileProcessing_ = false;
    }
    while (!queue_.empty()) {
        // Copied and removed before Dispatch, since the handler may post, pump messages itself or
        // destroy the form.
        auto [form, message] = queue_.front();
        queue_.pop_front();
        try {
            form->Dispatch(message);
        } catch (...) {
            Application().HandleException();
        }
    }
}

void HeadlessBackend::Post(TCustomForm& form, const TMessage& message) {
    Posted.push_back(message);
    queue_.emplace_back(&form, message);
}

void HeadlessBackend::LockWindowUpdate(TWinControl* control) {
    WindowLocks.push_back(!control ? std::string() : !control->Name().empty() ? control->Name() : control->ClassName());
}

void HeadlessBackend::FormDestroyed(TCustomForm& form) {
    std::erase_if(queue_, [&](const auto& entry) { return entry.first == &form; });
    std::erase(modal_, &form);
    std::erase(closed_, &form);
}

void HeadlessBackend::Popup(TPopupMenu& menu, int, int) {
    PoppedUp.push_back(menu.Name());
    if (PopupChoices.empty()) return;
    const std::string choice = PopupChoices.front();
    // Removed before the click, so a menu opened by the handler takes the next choice.
    PopupChoices.pop_front();
    if (choice.empty()) return;
    TMenuItem* item = FindItem(menu.Items(), choice);
    if (!item) throw Error(Format("The menu %s has no item %s", {menu.Name(), choice}));
    item->Click();
}

std::optional<TDateTime> HeadlessBackend::ShowCalendar(TWinControl&, TDateTime, const std::string&) {
    if (CalendarAnswers.empty()) return std::nullopt;
    auto answer = CalendarAnswers.front();
    CalendarAnswers.pop_front();
    return answer;
}

}  // namespace plg::ui
