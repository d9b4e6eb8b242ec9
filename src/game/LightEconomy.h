#pragma once

// The light economy is a setting of the build, fixed for the whole run: on, reactions
// cost pentagram light and those made without enough light give ghosts; off, light is
// unlimited and there are no ghosts.
bool isLightEconomyOn();

// For tests only: runs the game model in the given mode until destroyed, so one build
// covers both modes. Main thread only; overrides nest.
class LightEconomyOverride {
public:
    explicit LightEconomyOverride(bool on);
    ~LightEconomyOverride();
    LightEconomyOverride(const LightEconomyOverride&) = delete;
    LightEconomyOverride& operator=(const LightEconomyOverride&) = delete;

private:
    int m_previous;
};
