/*
 * Registers the empty serialiser type under its module name, nothing more.
 */
#include "tools/SerializeTool.h"

#include "Global.h"

void registerSerializeTool() {
    registerModule<SerializeTool>("src.tools.SerializeTool");
}
