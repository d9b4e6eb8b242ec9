#pragma once

#include "animation/EffectorGroup.h"
#include "core/time/ZTime.h"
#include "screens/Layout.h"

#include <memory>
#include <string>
#include <vector>

class AnimationController;
class Label;
class TiXmlDocument;
class TiXmlElement;

// The cutscene screen ("Teaser"): its XML file holds the widgets and a script of stages, each
// with a caption, a length and actions on the screen's widgets. A music track may pace the
// stages; a tap (when skippable) and the back key start the next stage. The script leaves the
// screen through its own commands.
class LayoutTeaser : public Layout {
public:
    static constexpr char kTransitionSound[] = "quest_intro_transition";

    LayoutTeaser();
    ~LayoutTeaser() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    // Neither the screen nor its children are deactivated.
    void onDeactivate() override { }
    void onActivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void touchUp(const ofPoint& point) override;
    bool onBack() override;
    // The application left for the background and came back: the track stops and resumes
    // where it was.
    void onLostFocus() override;
    void onGotFocus() override;

    void nextStage();
    void createAction(const TiXmlElement* action);
    bool isSkippable() const { return m_skippable; }
    void skip();
    std::string makeEffectorId(const std::string& itemName);

    bool isFinished() const { return m_finished; }
    ZTime getStageClock() const { return m_stageClock; }
    ZTime getStageEnd() const { return m_stageEnd; }
    ZTime getDefaultStageTime() const { return m_defaultStageTime; }
    const std::string& getMusicTrack() const { return m_musicTrack; }
    EffectorGroup& getEffectors() { return m_effectors; }

private:
    const std::string& scriptFile() const;
    void finishControllers();

    ZTime m_defaultStageTime;
    ZTime m_stageClock;
    ZTime m_stageEnd;
    ZTime m_watchedTime;
    std::string m_musicTrack;
    bool m_noMusic = true;
    bool m_skippable = true;
    bool m_finished = false;
    const TiXmlElement* m_nextStage = nullptr; // inside m_script
    std::unique_ptr<TiXmlDocument> m_script;
    Label* m_caption = nullptr;
    Widget* m_flash = nullptr;
    EffectorGroup m_effectors;
    std::vector<AnimationController*> m_started;
    int m_idCounter = 0;
    std::string m_voiceName;
    const void* m_voice = nullptr;
    ZTime m_pausedPosition = ZTime::fromMilliseconds(-1.0);
};
