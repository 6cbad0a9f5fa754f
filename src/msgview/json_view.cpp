/*
 * Turns one message record into one JSON object and writes it to the console as a single line.
 * Nested objects and arrays are first built as JSON text by the helpers, then put into the outer
 * object in the order of the calls. A value that the message does not carry mostly comes out as
 * null instead of being left out, so a script can rely on nearly the same members for every
 * message.
 */
#include "msgview/json_view.h"

#include "msgview/attributes.h"
#include "msgview/kludges.h"
#include "platform/console.h"
#include "text/json_string.h"

#include <optional>
#include <vector>

namespace msgview {

namespace {

// Builds one JSON object member by member, minding the commas.
class JsonObject {
  public:
    // `json` goes in as it stands, so it must already be valid JSON; only the key is quoted here.
    // A key given twice would appear twice.
    JsonObject& raw(const char* key, const std::string& json) {
        body_ += body_.empty() ? "" : ",";
        body_ += text::jsonString(key) + ':' + json;
        return *this;
    }
    JsonObject& string(const char* key, const std::string& value) {
        return raw(key, text::jsonString(value));
    }
    template <typename Number> JsonObject& number(const char* key, Number value) {
        return raw(key, std::to_string(value));
    }
    // Overload resolution prefers this one for an optional: an unset value becomes null, while a
    // set 0 stays 0.
    template <typename Number> JsonObject& number(const char* key, std::optional<Number> value) {
        return raw(key, value ? std::to_string(*value) : "null");
    }
    std::string str() const { return '{' + body_ + '}'; }

  private:
    std::string body_;
};

std::string stringOrNull(const std::string& value) {
    return value.empty() ? "null" : text::jsonString(value);
}

std::string stringArray(const std::vector<std::string>& values) {
    // The bracket alone makes the size 1, so a larger size means that an element came before and a
    // comma is due. An empty list gives [].
    std::string json = "[";
    for (const std::string& value : values)
        json += (json.size() > 1 ? "," : "") + text::jsonString(value);
    return json + ']';
}

std::string partyObject(const Party& party) {
    const Address& address = party.address.address;
    // The zone is null when unknown, so that a script cannot take the field's default of 0 for a
    // real zone.
    return JsonObject()
        .string("name", party.name)
        .string("address", addressText(address))
        .raw("zone", address.zoneKnown ? std::to_string(address.zone) : "null")
        .number("net", address.net)
        .number("node", address.node)
        .number("point", address.point)
        .raw("note", stringOrNull(party.address.note))
        .str();
}

// The paths of the attached files; with `missingOnly` only those not found on this host.
std::string pathArray(const std::vector<AttachedFile>& files, bool missingOnly) {
    std::vector<std::string> paths;
    for (const AttachedFile& file : files) {
        if (!missingOnly || !file.foundHere)
            paths.push_back(file.path);
    }
    return stringArray(paths);
}

std::string kludgeArray(const std::optional<std::string>& text) {
    std::string json = "[";
    // Both branches give a vector by value, which the loop keeps alive until it ends. A text that
    // could not be read gives an empty array here, though "text" itself is null.
    for (const Kludge& kludge : text ? kludgesOf(*text) : std::vector<Kludge>()) {
        json += json.size() > 1 ? "," : "";
        json += JsonObject().string("key", kludge.key).string("value", kludge.value).str();
    }
    return json + ']';
}

} // namespace

void JsonView::write(const MessageRecord& message) {
    JsonObject object;
    object.string("file", message.file)
        .number("message", message.number)
        .number("offset", message.offset)
        .raw("from", partyObject(message.from))
        .raw("to", partyObject(message.to))
        .string("subject", message.subject)
        .raw("area", message.area.empty() ? "null" : text::jsonString(message.area))
        .string("date", message.date)
        .number("attribute", message.attribute)
        .string("attribute_hex", attributeHex(message.attribute))
        .raw("attribute_names", stringArray(attributeNames(message.attribute)))
        .number("times_read", message.timesRead)
        .number("cost", message.cost)
        .number("reply_to", message.replyTo)
        .number("next_reply", message.nextReply)
        .raw("attached", pathArray(message.attached, false))
        .raw("attached_missing", pathArray(message.attached, true))
        .raw("kludges", kludgeArray(message.text))
        .raw("text", message.text ? text::jsonString(*message.text) : "null");
    // Only a text shown cut has it.
    if (message.textLeftOut > 0)
        object.number("text_left_out", message.textLeftOut);
    platform::consoleLine(object.str());
}

} // namespace msgview
