/*
 * Enters HttpManager in the module registry under its source path.
 */
#include "net/HttpManager.h"

#include "Global.h"

void registerHttpManager() {
    registerModule<HttpManager>("src.net.HttpManager");
}
