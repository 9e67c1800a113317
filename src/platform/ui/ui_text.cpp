/*
 * Keeps a text in step with the language. text_ caches the rendered string and seenLanguageChange_
 * the change count it belongs to; the getter refreshes when the two counts differ.
 */
#include "platform/ui/ui_text.h"

namespace gw {

void UiText::setLocalizedKey(std::string key) {
    localizedKey_ = std::move(key);
    keyFromText_ = false;
    refreshLocalized();
}

void UiText::setText(std::string text) {
    if (Localization::get().isKey(text)) {
        setLocalizedKey(std::move(text));
        // Set after setLocalizedKey(), which clears the flag.
        keyFromText_ = true;
        return;
    }
    // A key that code wrote goes with the next text code writes (a task row emptied).
    if (keyFromText_) localizedKey_.clear();
    keyFromText_ = false;
    text_ = std::move(text);
    // Counts the current language as seen, so a key that remains doesn't overwrite this text on
    // the next read.
    seenLanguageChange_ = Localization::changes();
}

void UiText::refreshLocalized() const {
    if (localizedKey_.empty()) return;
    seenLanguageChange_ = Localization::changes();
    text_ = Localization::get().text(localizedKey_, gameObject().path());
}

void UiText::awake() { refreshLocalized(); }

void UiText::describe(Describe<UiText>& d) {
    d.property("text", &UiText::text, &UiText::setText);
    d.field("color", &UiText::color);
    d.field("fontSize", &UiText::fontSize);
    d.property("localizedKey", &UiText::localizedKey, &UiText::setLocalizedKey);
    d.field("raycastTarget", &UiText::raycastTarget);
}
GW_REGISTER(UiText);

}  // namespace gw
