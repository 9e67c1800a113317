#pragma once
// A line or block of text on the UI. With a localized key, the text comes from the current
// language's string table and is rendered again whenever the language changes; writing the text
// from code shows that text until the next change of language (or of the key), unless what is
// written is itself a text key: then it is shown in the current language and follows it.
#include <string>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

class UiText final : public Component {
public:
    Color color{0, 0, 0, 1};
    int fontSize = 14;
    bool raycastTarget = false;  // a caption on a button lets the touch through to the button

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& localizedKey() const { return localizedKey_; }
    void setLocalizedKey(std::string key);  // renders the key's text at once

    // Looks the key up again in the current language (nothing without a key).
    void refreshLocalized();

    void awake() override;

    static void describe(Describe<UiText>& d);

private:
    std::string text_;
    std::string localizedKey_;
    bool keyFromText_ = false;  // the key came in through setText
};

}  // namespace gw
