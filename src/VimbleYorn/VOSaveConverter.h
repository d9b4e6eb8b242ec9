#pragma once

#include "game/SaveConverterCommon.h"

// This product's save converter: the shared save upgrade, then the seasonal conversion that
// opens the winter elements and unlocks the seasonal episodes for players who finished the
// main games.
class VOSaveConverter : public SaveConverterCommon {
public:
    static constexpr char kConvertXmasOk[] = "convert_xmas_ok";

    void prepare(Config& config) override;
    void convert(GameFlow& flow, Config& config) override;
};
