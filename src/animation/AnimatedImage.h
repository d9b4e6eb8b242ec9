#pragma once

#include "animation/Action.h"
#include "core/time/ZTime.h"
#include "render/widgets/ZImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ScalingImage;

// An image widget that shows a sequence of pictures, each for its own duration, once or
// in a loop ("Animation"), drawn as the image widget draws its picture; read with no size,
// it takes the size of the picture it shows. Pictures come from the image manager of the
// picture services.
class AnimatedImage : public ZImage {
public:
    struct FrameSource {
        std::string path;
        ZTime duration;
    };
    struct Frame {
        ScalingImage* picture;
        ZTime duration;
    };

    AnimatedImage() = default;
    explicit AnimatedImage(const std::string& name) : ZImage(name) { }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;

    // Shows that frame (counted from 0); numbers not below the frame count are ignored.
    void setFrame(std::int32_t frame);

    void addFrameSource(const std::string& path, ZTime duration) { m_sources.push_back({path, duration}); }
    const std::vector<FrameSource>& getFrameSources() const { return m_sources; }
    std::size_t getFrameCount() const { return m_frames.size(); }
    // The current frame's number, none when no frame is current.
    std::optional<std::size_t> getCurrentFrame() const { return m_current; }
    ZTime getFrameElapsed() const { return m_elapsed; }
    ZTime getDefaultDuration() const { return m_defaultDuration; }
    bool isLooping() const { return m_loop; }
    bool isPlaying() const { return m_playing; }
    void setLoop(bool loop) { m_loop = loop; }
    void setPlaying(bool playing) { m_playing = playing; }

    // A frame time: a number followed by nothing, "s" or "ms"; any other text gives 0.1 s.
    static ZTime parseFrameDuration(const std::string& text);

protected:
    // The first frame becomes current and is shown (nothing without frames).
    void showFirstFrame();
    void restartClock() { m_elapsed = ZTime::zero; }

private:
    void showCurrent();

    std::vector<FrameSource> m_sources;
    std::vector<Frame> m_frames;
    std::optional<std::size_t> m_current;
    ZTime m_elapsed;
    ZTime m_defaultDuration = ZTime::fromSeconds(0.1);
    bool m_loop = true;
    bool m_playing = true;
};

// Plays its sequence once after a random pause, and again after each further pause
// ("PeriodicAnimation"); the pause is drawn between mean - spread and mean + spread seconds.
class PeriodicAnimatedImage : public AnimatedImage {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;

    float getPeriodMean() const { return m_mean; }
    float getPeriodSpread() const { return m_spread; }
    ZTime getCountdown() const { return m_countdown; }

private:
    void drawCountdown();

    float m_mean = 1.0f;
    float m_spread = 1.0f;
    ZTime m_countdown;
};

// Steps an AnimatedImage through the listed frame numbers over its duration ("EfxAniImg");
// any other target is left alone.
class ActionAniImage : public ActionTarget<AnimatedImage> {
public:
    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    std::vector<std::int32_t>& getFrames() { return m_frames; }

private:
    std::vector<std::int32_t> m_frames;
};
