#pragma once

#include "core/app/FactoryObject.h"

class ArtifactMng;
class Config;

// The product game object: what one product adds on top of the shared game model.
class IVimbleGame : public im::FactoryObject {
public:
    ~IVimbleGame() override = default;

    virtual void setup() = 0;
    virtual void teardown() = 0;
    virtual void scheduleLocalNotifications() = 0;
    virtual bool planetHasNews() { return false; }
    virtual void configure(Config& config) { }
    virtual void onReactionDone() { }
    // The artifact manager the object owns; null before set-up and in products without one.
    virtual ArtifactMng* getArtifactMng() { return nullptr; }
};

// The one product game object of the run; null before it is created. Not owned.
IVimbleGame* getVimbleGame();
void setVimbleGame(IVimbleGame* game);
