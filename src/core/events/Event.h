#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// What an event's parameter is. Each type that travels as a parameter names its kind
// through EventParamTraits, next to the type's own declaration.
enum class EventParamKind : std::uint8_t {
    None,
    Json,
    Text,     // std::string
    CText,    // char (a NUL-terminated text)
    Number,   // std::int32_t
    Count,    // std::uint64_t
    TextList, // std::vector<std::string>
    Widget,
    Game,
    Element, // a game's element record
    ElementGroup,
    Reaction, // a game's reaction record
    Commodity,
    BonusPack, // a goods bundle
    // a catalogue record (BaseInfo: an artifact)
    CatalogueRecord,
    Duration,   // ZTime
    AdPresence, // AdPresenceQuery
    Achievement,
};

const char* eventParamKindName(EventParamKind kind);

// Specialised for each parameter type; a type without one cannot be sent.
template <class T> struct EventParamTraits;

template <class T>
concept EventParam = requires
{
    EventParamTraits<std::remove_cv_t<T>>::kind;
};

// A named event with its sender and a parameter that says what it is. The event owns
// neither.
class Event {
public:
    Event(std::string name, void* sender) : name(std::move(name)), sender(sender) { }
    Event(std::string name, void* sender, std::nullptr_t) : Event(std::move(name), sender) { }
    template <EventParam T>
    Event(std::string name, void* sender, T* param)
        : name(std::move(name)),
          sender(sender),
          param(param == nullptr ? nullptr : const_cast<std::remove_cv_t<T>*>(param)),
          paramKind(param == nullptr ? EventParamKind::None : EventParamTraits<std::remove_cv_t<T>>::kind)
    {
    }
    virtual ~Event() = default;

    // The parameter when it is of T's kind; null (logged once per event name and kind)
    // when the event carries another kind, null without a log when it has none.
    template <EventParam T> T* paramAs() const
    {
        constexpr EventParamKind wanted = EventParamTraits<std::remove_cv_t<T>>::kind;
        if (paramKind == wanted)
            return static_cast<T*>(param);
        if (paramKind != EventParamKind::None)
            logKindMismatch(wanted);
        return nullptr;
    }
    bool hasParam(EventParamKind kind) const { return paramKind == kind && param != nullptr; }

    std::string name;
    void* sender = nullptr;
    // Read through paramAs; kept visible so tests can compare addresses.
    void* param = nullptr;
    EventParamKind paramKind = EventParamKind::None;

protected:
    void setParam(void* value, EventParamKind kind)
    {
        param = value;
        paramKind = value == nullptr ? EventParamKind::None : kind;
    }

private:
    void logKindMismatch(EventParamKind wanted) const;
};

class Json;
template <> struct EventParamTraits<Json> {
    static constexpr EventParamKind kind = EventParamKind::Json;
};
template <> struct EventParamTraits<std::string> {
    static constexpr EventParamKind kind = EventParamKind::Text;
};
template <> struct EventParamTraits<char> {
    static constexpr EventParamKind kind = EventParamKind::CText;
};
template <> struct EventParamTraits<std::int32_t> {
    static constexpr EventParamKind kind = EventParamKind::Number;
};
template <> struct EventParamTraits<std::uint64_t> {
    static constexpr EventParamKind kind = EventParamKind::Count;
};
template <> struct EventParamTraits<std::vector<std::string>> {
    static constexpr EventParamKind kind = EventParamKind::TextList;
};
class ZTime;
template <> struct EventParamTraits<ZTime> {
    static constexpr EventParamKind kind = EventParamKind::Duration;
};
