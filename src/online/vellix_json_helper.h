#pragma once
// Reading the service's JSON arrays. The answer is wrapped as { "array": <answer>}
// and read as a Wrapper<T>, so an answer that is not an array yields no array at all.
// T provides `static std::optional<T> fromJson(const nlohmann::json&)`; elements it
// cannot read are skipped and counted. It is a component so that it can sit on the
// persistent "GameController" object beside the cloud save; its reading needs no state.
#include "engine/core/component.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace novel {

class Vellix_JsonHelper : public engine::Component {
public:
    template<typename T>
    struct Wrapper {
        std::vector<T> array;
    };

    template<typename T>
    struct Read {
        Wrapper<T> wrapper;
        std::string error; // empty when the answer was an array
        int skipped = 0;   // elements that were not a T
    };

    static constexpr std::string_view kPrefix = "{ \"array\": ";
    static constexpr std::string_view kSuffix = "}";

    // The elements of the array in `json`; empty when there is none.
    template<typename T>
    static std::vector<T> getJsonArray(std::string_view json)
    {
        return readJsonArray<T>(json).wrapper.array;
    }

    template<typename T>
    static Read<T> readJsonArray(std::string_view json)
    {
        Read<T> out;
        std::string wrapped;
        wrapped.reserve(kPrefix.size() + json.size() + kSuffix.size());
        wrapped.append(kPrefix).append(json).append(kSuffix);
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(wrapped);
        } catch (const nlohmann::json::parse_error& e) {
            out.error = describeParseError(e.byte, json.size());
            return out;
        } catch (const nlohmann::json::exception&) {
            // Well-formed but unreadable, such as a number too large for a double.
            out.error = "the answer holds a number out of range";
            return out;
        }
        auto array = doc.find("array");
        if (!doc.is_object() || array == doc.end() || !array->is_array()) {
            out.error = "the answer is not a JSON array";
            return out;
        }
        for (const nlohmann::json& element : *array) {
            if (auto item = T::fromJson(element))
                out.wrapper.array.push_back(std::move(*item));
            else
                ++out.skipped;
        }
        return out;
    }

private:
    // Where the wrapped text broke, told in positions of the answer itself.
    static std::string describeParseError(std::size_t wrappedByte, std::size_t answerSize);
};

} // namespace novel
