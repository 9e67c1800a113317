/*
 * Holds no language of its own: the property and the method registered in describe both act on
 * Localization::get(), and the success flag of its setLanguage is dropped here.
 */
#include "platform/localization/localization_switch.h"

#include "platform/localization/localization.h"

namespace gw {

std::string LocalizationSwitch::language() const { return Localization::get().language(); }

void LocalizationSwitch::setLanguage(std::string name) { Localization::get().setLanguage(name); }

void LocalizationSwitch::describe(Describe<LocalizationSwitch>& d) {
    d.property("language", &LocalizationSwitch::language, &LocalizationSwitch::setLanguage);
    d.method("setLanguage", &LocalizationSwitch::setLanguage);
}
GW_REGISTER(LocalizationSwitch);

}  // namespace gw
