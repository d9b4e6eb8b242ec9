/*
 * Keeps creators by type name and remembers which registration statements have already run, so
 * that repeating one leaves the current creator alone.
 */
#include "core/app/FactoryRegistry.h"

FactoryRegistry& FactoryRegistry::instance()
{
    // Never destroyed: registrations and creations may run during static
    // initialisation and destruction of other files.
    static FactoryRegistry* registry = new FactoryRegistry();
    return *registry;
}

FactoryCreator& FactoryRegistry::operator[](const std::string& name)
{
    return m_creators[name];
}

FactoryRegistry::const_iterator FactoryRegistry::find(const std::string& name) const
{
    return m_creators.find(name);
}

bool FactoryRegistry::registerOnce(const std::string& name, FactoryCreator creator, Site where)
{
    Statement statement{where.file, where.line, name, reinterpret_cast<std::uintptr_t>(creator)};
    // If statement A registers a name and B replaces it, running A again stops here and B's
    // creator stays.
    if (!m_doneStatements.insert(std::move(statement)).second)
        return false;
    m_creators[name] = creator;
    return true;
}
