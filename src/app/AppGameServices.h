#pragma once

#include "core/app/ApplicationServices.h"

class AppFrame;

// The answers of the game model to the Application: recognising an old per-user file and
// running the save converters on the frame's game flow.
class AppGameServices : public ApplicationServices {
public:
    explicit AppGameServices(AppFrame& frame) : m_frame(frame) {}

    bool selectSaveConverters(const Config& userFile) override;
    void convertGameSaves(bool full) override;

private:
    AppFrame& m_frame;
};
