#pragma once
// The game manager: sound switches, best scores, the saved games and the values launch
// computes for the layouts. Its state is the game context's (core/GameContext.h), reached
// as `GameManage::shared().playerMatrixData`; the functions are class-wide and work on it.
#include <ctime>
#include <string>

#include "model/GameRecords.h"

class GameManage {
public:
    GameManage(const GameManage&) = delete;
    GameManage& operator=(const GameManage&) = delete;

    // --- the state (a new process's values) -----------------------------------------
    bool MusicOn = true;
    bool SoundOn = true;
    /// Banner height in screen pixels, from the Java side at launch.
    int bannerHeight = 0;
    /// Final score of the game that has just ended.
    int TotalScore = 0;
    /// Vertical layout offset in design units on tall screens.
    float offsetY = 0.0f;
    bool isHiddenBanner = false;
    PlayerData playerData{};
    MatrixData playerMatrixData = MatrixData::initial();
    BombMatrixData playerBombMatrixData{};
    /// Mode the main menu started last: false Classic, true Bomb.
    bool bBombLayer = false;
    /// The rewarded video has reported its reward since it was opened.
    bool isRewarded = false;

    /// The current game context's manager.
    static GameManage& shared();
    /// The current context's manager; the first call in a context reads the switches.
    static GameManage* getInstance();
    /// Reads the two switches again ("soundeffect", "soundmusic"; 1 means on).
    static void initGame();

    /// Plays a sound effect once, if sound is on.
    static void playSoundEffect(const std::string& name);
    /// Starts background music; the music switch only sets its volume (0.2 or 0).
    static void playMusic(const std::string& name, bool loop);
    /// Sets the music's volume from the music switch: 0.2 on, 0 off.
    static void applyMusicVolume();

    /// Reads "data", "matrixdata" and "bombmatrixdata" into the three records.
    static void loadData();
    /// Writes all three records and flushes the settings store.
    static void saveData();
    /// Flushes the settings store. A failed save keeps memory whole for the next one to
    /// write, and the store counts it for the host to show: the game plays on either way.
    static void flushSettings();

    static void addGameTimes(int n);
    static void setGameMaxScore(int score);
    static void setBombGameMaxScore(int score);

    /// True when the saved Classic game is worth resuming (score > 0 or a filled cell).
    static bool validMatrixData();
    /// True when the saved Bomb game is worth resuming (score > 0 or a filled cell).
    static bool validBombMatrixData();
    static void resetMatrixData();
    /// Empties the saved Bomb game; `movesSinceBomb` keeps its value.
    static void resetBombMatrixData();

    /// True when the local date is past the stored award date.
    static bool checkAwardTime();
    static bool checkAwardTime(const std::tm& localNow);
    /// Stores the local date as the award date (not flushed).
    static void writeAwardTime();
    static void writeAwardTime(const std::tm& localNow);

    /// The rewarded video closed after its reward: the existing game scene goes on.
    static void doReward();
    /// The rewarded video closed without its reward: the existing game scene ends the game.
    static void doRewardClose();

private:
    friend class GameContext;
    GameManage() = default;
    bool switchesRead_ = false;
};
