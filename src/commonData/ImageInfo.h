// The image catalogue: every image column of the design tables holds one of its keys,
// and the row's `NAME` is the file name, to which the reader adds the folder of the
// column ("res/image/hero/", "res/image/map/", ...). A global of its own, loaded early
// at start-up, before the design catalogue.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct ImageInfoRow {
    static constexpr std::string_view TABLE = "ImageInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;      // image file name, such as "hero_1.png"
    std::string DESCRIBE;  // a note; no code reads it

    int keyNumber() const { return ID; }
    static void read(RowReader& r, ImageInfoRow& row);
};

class ImageInfoTable : public DesignTable<ImageInfoRow> {
public:
    // The file name of the image under `key`, or nullptr when no row has it.
    const std::string* fileName(std::string_view key) const {
        const ImageInfoRow* row = find(key);
        return row ? &row->NAME : nullptr;
    }
};

inline ImageInfoTable ImageInfo;
