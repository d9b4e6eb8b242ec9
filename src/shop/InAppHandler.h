#pragma once

#include <string>

// Turns a stored purchase into goods; one per store product id, owned by the InAppManager.
class InAppHandler {
public:
    virtual ~InAppHandler() = default;

    // Grants the purchase.
    virtual void handle(const std::string& productId, const std::string& receipt) = 0;
    // Whether a delivered purchase is handed back to the store to be finished.
    virtual bool isConsumable() = 0;
};
