// `SerializeTool` of the registry: the serialiser of an older socket layer that the live
// client never uses. Start-up loads it so the registry has the member, and nothing ever
// calls it, so it stays an empty object for good.
#pragma once

class SerializeTool {};
