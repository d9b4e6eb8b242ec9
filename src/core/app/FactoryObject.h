#pragma once

namespace im {

// The polymorphic root of every class that can be created by name.
class FactoryObject {
public:
    virtual ~FactoryObject() = default;
};

} // namespace im
