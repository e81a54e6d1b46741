/*
 * Moves the bag filter between its parsed form and the settings text; without a settings store,
 * reading parses empty text and writing does nothing.
 */
#include "ui/packsack/BagFilterStore.h"

#include "Global.h"
#include "manager/LocalDataManager.h"

namespace bagfilter {

BagFilter read() {
    auto settings = Global::instance().LocalDataManager;
    return BagFilter::parse(settings ? settings->getStringForKey(BagFilter::kKey) : std::string());
}

void write(const BagFilter& filter) {
    if (auto settings = Global::instance().LocalDataManager) settings->setStringForKey(BagFilter::kKey, filter.text());
}

}  // namespace bagfilter
