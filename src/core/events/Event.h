#pragma once

#include <string>

// A named event with its sender and an untyped parameter whose type the event name
// fixes. The event owns neither.
class Event {
public:
    Event(std::string name, void* sender, void* param)
        : name(std::move(name)), sender(sender), param(param)
    {
    }
    virtual ~Event() = default;

    std::string name;
    void* sender = nullptr;
    void* param = nullptr;
};
