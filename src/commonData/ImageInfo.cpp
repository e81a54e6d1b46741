/*
 * Fills an image row from its three named columns.
 */
#include "commonData/ImageInfo.h"

void ImageInfoRow::read(RowReader& r, ImageInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("DESCRIBE", row.DESCRIBE);
}
