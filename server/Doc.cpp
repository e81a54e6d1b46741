#include "server/Doc.h"

#include "commonData/Records.h"

namespace herogrid::server {

// The pieces are the records' JSON writer's, so a document written from a value and
// one written straight from the field lists are the same text.
void appendJson(std::string& out, const Value& v) {
    namespace json = records::json;
    switch (v.type()) {
    case Value::Type::Nil: out += "null"; return;
    case Value::Type::Bool: out += v.asBool() ? "true" : "false"; return;
    case Value::Type::Integer: json::whole(out, v.asInt()); return;
    case Value::Type::Real: json::real(out, v.asReal()); return;
    case Value::Type::Text: json::text(out, v.asText()); return;
    case Value::Type::List: {
        out.push_back('[');
        bool first = true;
        for (const auto& e : v.asList()) {
            if (!first) out.push_back(',');
            first = false;
            appendJson(out, e);
        }
        out.push_back(']');
        return;
    }
    case Value::Type::Map: {
        out.push_back('{');
        bool first = true;
        for (const auto& [k, e] : v.asMap()) {
            if (!first) out.push_back(',');
            first = false;
            if (const auto* i = std::get_if<int64_t>(&k)) json::key(out, *i);
            else json::key(out, std::get<std::string>(k));
            appendJson(out, e);
        }
        out.push_back('}');
        return;
    }
    }
    out += "null";
}

}  // namespace herogrid::server
