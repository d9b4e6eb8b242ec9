#pragma once

#include <string>

class Config;
class Game;
class GameFlow;

// Brings the per-user configuration and the plain-text files of an older version into the
// current form once. The game identifier of the running product picks the concrete kind.
class SaveConverter {
public:
    explicit SaveConverter(GameFlow& flow) : m_flow(flow) { }
    virtual ~SaveConverter() = default;
    SaveConverter(const SaveConverter&) = delete;
    SaveConverter& operator=(const SaveConverter&) = delete;

    virtual std::string getVersion() const { return "1.0"; }
    virtual bool convert(Config& current, const Config& old) = 0;

    // The per-user configuration was written by an older version of the product `gameId`.
    static bool isOldSave(const std::string& gameId, const Config& old);
    // Converts the pending per-user text, which is dropped only when the conversion succeeded.
    static bool run(SaveConverter& converter, Config& current);

    // Shared steps.
    bool completeGame(Game* game);
    void markInitialTeasers(const std::string& gameName);
    void runInitialOpenElements(const std::string& gameName);
    void markLayoutAndNextDone(const std::string& gameName);
    void skipTutorials(const std::string& gameName);
    bool importFoundElements(const std::string& gameName, const std::string& file);
    bool importMiniGameSave(const std::string& file, const std::string& gameName);
    static void copyKey(Config& current, const Config& old, const std::string& oldKey, const std::string& newKey);
    static void addKey(Config& current, const Config& old, const std::string& oldKey, const std::string& newKey);

protected:
    // The unlock, teaser, tutorial and opening steps of a game the old version had reached.
    void adoptGame(const std::string& name);
    // Walks the main chain: unlocks the first maxEpisode main games, completes those
    // before `episode` and returns the name at position `episode` (empty when none).
    std::string convertEpisodes(long maxEpisode, long episode);
    void applyOptions(const Config& current);
    void addFreeGood(const std::string& good, unsigned long amount);

    GameFlow& m_flow;
};

// A 1.6x save of this product.
class SaveConverterVO16xTo2x : public SaveConverter {
public:
    using SaveConverter::SaveConverter;
    bool convert(Config& current, const Config& old) override;

private:
    void copyMiniGameStateKeys();
};

// A 1.4x save of the sibling product.
class SaveConverterVS14xTo2x : public SaveConverter {
public:
    using SaveConverter::SaveConverter;
    bool convert(Config& current, const Config& old) override;
};
