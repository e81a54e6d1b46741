#include "tools/SerializeTool.h"

#include "Global.h"

namespace {
const ModuleRegistrar<SerializeTool> registrar("src.tools.SerializeTool");
}  // namespace
