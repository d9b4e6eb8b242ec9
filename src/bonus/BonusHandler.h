#pragma once

#include "core/app/FactoryObject.h"

#include <memory>
#include <string>

class BonusHandler;
class BonusPack;
class Json;

// The outcome of a check: 0 earned now, above 0 nothing yet, below 0 nothing to credit. The
// callback deletes the handler it is given, so a check touches nothing of its own after it.
using BonusCheckCallback = void (*)(const std::string& bonusId, int result, const std::string& text,
                                    BonusHandler* handler);

// One free bonus of the shop served by a handler made by its "class" name: its row texts,
// its reward, opening the wall and checking what was earned. Made for one use, then deleted.
class BonusHandler : public im::FactoryObject {
public:
    BonusHandler();
    ~BonusHandler() override;

    virtual void init(const Json& description) { }
    virtual bool isAvailable() { return true; }
    // The reward; null when a text is required and the pack has none.
    virtual BonusPack* getBonus(bool textRequired);
    virtual std::string getButtonText() { return "custom"; }
    virtual std::string getDescription() { return "custom"; }
    virtual std::string getIcon() { return "custom"; }
    virtual std::string getMessage() { return "custom"; }
    virtual std::string getIconBox() { return ""; }
    virtual void open(const std::string& bonusId) { }
    virtual void check(const std::string& bonusId, BonusCheckCallback callback);

    BonusPack* pack() const { return m_pack.get(); }

protected:
    std::unique_ptr<BonusPack> m_pack;
};

// The handler registered under the name, or null when nothing or no handler is registered
// there. The caller owns it.
std::unique_ptr<BonusHandler> createBonusHandler(const std::string& name);
