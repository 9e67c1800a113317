#include "platform/prefs.h"

#include "platform/preference_store.h"

namespace gw {
namespace {
// A plain pointer, constant-initialised: usable at any point of static initialisation or
// destruction, when a store may be destroyed.
PreferenceStore* installed = nullptr;

PreferenceStore* fallback() {
    static std::unique_ptr<PreferenceStore> store = PreferenceStore::inMemory();
    return store.get();
}
}  // namespace

PreferenceStore* Prefs::current() {
    if (!installed) installed = fallback();
    return installed;
}

void Prefs::install(PreferenceStore* store) { installed = store; }

void Prefs::uninstall(const PreferenceStore* store) {
    if (installed == store) installed = nullptr;
}

int32_t Prefs::getInt(std::string_view key) { return current()->getInt(key); }
void Prefs::setInt(std::string_view key, int32_t value) { current()->setInt(key, value); }
bool Prefs::hasKey(std::string_view key) { return current()->hasKey(key); }

Prefs::Batch::Batch() : store_(current()) { store_->beginBatch(); }

void Prefs::Batch::commit() {
    if (!store_) return;
    store_->endBatch();
    store_ = nullptr;
}

}  // namespace gw
