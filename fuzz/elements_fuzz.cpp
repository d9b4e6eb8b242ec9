// Arbitrary bytes as an episode's elements file: the reader must load it or refuse it,
// never crash; every element it keeps has a name and a group, and its group is listed.
#include "GameFuzzSupport.h"
#include "game/ElementList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::Session session;
    const std::string path = "data/episodes/fuzz_elements.xml";
    session.device->setFile(path, std::string(reinterpret_cast<const char*>(data), size));

    ElementList list;
    const bool read = loadElements(list, path);
    if (!read && (!list.getElements().empty() || !list.getGroups().empty()))
        std::abort();
    for (const auto& [name, element] : list.getElements()) {
        if (name.empty() || name != element.getName() || element.getGroup().empty())
            std::abort();
        const ElementGroupInfo* group = list.findGroup(element.getGroup());
        if (group == nullptr || (group->adultOnly && !element.isAdult()))
            std::abort();
    }
    return 0;
}
