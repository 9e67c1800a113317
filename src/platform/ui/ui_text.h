#pragma once
// A line or block of text on the UI. With a localized key, the text comes from the current
// language's string table and is rendered again whenever the language changes; writing the text
// from code shows that text until the next change of language (or of the key), unless what is
// written is itself a text key: then it is shown in the current language and follows it.
#include <string>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/localization/localization.h"
#include "platform/math.h"

namespace gw {

class UiText final : public Component {
public:
    Color color{0, 0, 0, 1};
    int fontSize = 14;
    bool raycastTarget = false;  // a caption on a button lets the touch through to the button

    // A text with a key follows the language: the first read after a change looks it up again.
    const std::string& text() const {
        if (!localizedKey_.empty() && seenLanguageChange_ != Localization::changes()) refreshLocalized();
        return text_;
    }
    void setText(std::string text);
    const std::string& localizedKey() const { return localizedKey_; }
    void setLocalizedKey(std::string key);  // renders the key's text at once

    // Looks the key up again in the current language (nothing without a key).
    void refreshLocalized() const;

    void awake() override;

    static void describe(Describe<UiText>& d);

private:
    mutable std::string text_;
    std::string localizedKey_;
    mutable unsigned seenLanguageChange_ = 0;
    bool keyFromText_ = false;  // the key came in through setText
};

}  // namespace gw
