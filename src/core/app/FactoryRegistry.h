#pragma once

#include "core/app/FactoryObject.h"
#include "core/text/StringUtils.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

// Allocates one new default-constructed object; the caller owns it.
using FactoryCreator = std::unique_ptr<im::FactoryObject> (*)();

template <class T> std::unique_ptr<im::FactoryObject> createFactoryObject()
{
    return std::make_unique<T>();
}

// Type names to creators. Names compare without regard to letter case, and a later
// registration of a name replaces the earlier creator.
class FactoryRegistry {
public:
    using Map = std::map<std::string, FactoryCreator, CompareNoCaseLess>;
    using const_iterator = Map::const_iterator;

    // The process-wide registry, created on first use and never destroyed.
    static FactoryRegistry& instance();

    FactoryRegistry() = default;
    FactoryRegistry(const FactoryRegistry&) = delete;
    FactoryRegistry& operator=(const FactoryRegistry&) = delete;

    // The creator slot of a name, inserted empty when absent; assign to register.
    FactoryCreator& operator[](const std::string& name);
    const_iterator find(const std::string& name) const;
    const_iterator begin() const { return m_creators.begin(); }
    const_iterator end() const { return m_creators.end(); }
    std::size_t size() const { return m_creators.size(); }

    // One registration statement: it assigns the creator the first time it runs for
    // this name and this creator and does nothing on later runs, so running a registration
    // function again never brings back a creator that a later registration replaced. The
    // creator is part of the key because one line of a template registers other types.
    // Returns whether it registered.
    // The place of a registration statement in the source (std::source_location is not
    // available with every compiler the project builds with).
    struct Site {
        const char* file;
        unsigned line;
    };
    static constexpr Site here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }

    bool registerOnce(const std::string& name, FactoryCreator creator, Site where = here());

    template <class T> bool registerType(const std::string& name, Site where = here())
    {
        return registerOnce(name, &createFactoryObject<T>, where);
    }

private:
    // File, line, name and the creator's address.
    using Statement = std::tuple<std::string, unsigned, std::string, std::uintptr_t>;

    Map m_creators;
    std::set<Statement> m_doneStatements;
};

// A new object of base T made by the creator registered under name, or null when the
// name is unknown or its class is not a T (the object made is destroyed then).
template <class T> std::unique_ptr<T> createByName(const FactoryRegistry& registry, const std::string& name)
{
    auto it = registry.find(name);
    if (it == registry.end() || !it->second)
        return nullptr;
    std::unique_ptr<im::FactoryObject> object = it->second();
    if (!object)
        return nullptr;
    // Checked cast across the hierarchy: T may sit on another base path than FactoryObject.
    if (T* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

// createByName, or a plain default-constructed T when that gives nothing; never null.
template <class T> std::unique_ptr<T> createByNameOrDefault(const FactoryRegistry& registry, const std::string& name)
{
    if (std::unique_ptr<T> object = createByName<T>(registry, name))
        return object;
    return std::make_unique<T>();
}
