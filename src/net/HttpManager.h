// `http` of the registry: the place of an HTTP request wrapper that nothing in the client
// calls. Login and registration go through the native module, which makes its own HTTP
// requests, so the client never speaks HTTP itself. Start-up loads this module so the
// registry has its member, and it deliberately stays an empty object.
#pragma once

class HttpManager {};
