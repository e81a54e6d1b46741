#include "net/HttpManager.h"

#include "Global.h"

namespace {
const ModuleRegistrar<HttpManager> registrar("src.net.HttpManager");
}  // namespace
