/*
 * Works on the current context's manager and keeps its lasting part in the settings store.
 * loadData copies the three records into memory, the game changes them there, and saveData writes
 * all three back and flushes. The count, best-score and reset functions save at once, while
 * writeAwardTime only sets values and leaves the flush to a later call. Sounds and music go to the
 * engine's audio under the two switches, which getInstance reads once per context.
 */
#include "core/GameManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/audio.h"
#include "engine/settings.h"
#include "model/CheckedMath.h"

namespace {

constexpr float kMusicVolumeOn = 0.2f;

// A key that was never stored counts as on, because the default is 1; a stored value other than 1
// means off.
bool switchIsOn(const char* key) {
    return engine::SettingsStore::shared().getInt(key, 1) == 1;
}

// A stored value is taken as it comes: shorter than the record leaves the rest zero, longer
// is cut to the record's size (only ever 16, 428 or 1232 bytes are written by us).
template <class Record>
void loadRecord(const char* key, Record& record) {
    const std::vector<unsigned char> stored = engine::SettingsStore::shared().getBytes(key);
    // Nothing stored leaves the record as it is, so a first run goes on with its initial values.
    if (stored.empty()) return;
    // The zeroed image pads a short value: 10 stored bytes for a 16-byte record give those 10 and
    // then six zeros. Copying straight into the record would leave its old bytes at the end.
    unsigned char image[sizeof(Record)] = {};
    std::memcpy(image, stored.data(), std::min(stored.size(), sizeof(Record)));
    std::memcpy(&record, image, sizeof(Record));
}

template <class Record>
void storeRecord(const char* key, const Record& record) {
    engine::SettingsStore::shared().setBytes(key, &record, sizeof(Record));
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);  // single game thread: the shared buffer is fine
    // A failed conversion gives an all-zero tm, which checkAwardTime reads as year 1900, month 1,
    // day 0.
    return local != nullptr ? *local : std::tm{};
}

}  // namespace

GameManage* GameManage::getInstance() {
    GameManage& manage = shared();
    if (!manage.switchesRead_) {
        manage.switchesRead_ = true;
        // initGame reaches the manager through shared(), not getInstance(), so it does not come
        // back here.
        initGame();
    }
    return &manage;
}

void GameManage::initGame() {
    shared().SoundOn = switchIsOn("soundeffect");
    shared().MusicOn = switchIsOn("soundmusic");
}

void GameManage::playSoundEffect(const std::string& name) {
    if (!shared().SoundOn) return;
    engine::Audio::shared().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void GameManage::playMusic(const std::string& name, bool loop) {
    engine::Audio& audio = engine::Audio::shared();
    audio.stopMusic();
    audio.playMusic(name, loop);
    // With the switch off the track still runs, at volume 0, so turning music on later needs only
    // applyMusicVolume and no restart.
    applyMusicVolume();
}

void GameManage::applyMusicVolume() {
    engine::Audio::shared().setMusicVolume(shared().MusicOn ? kMusicVolumeOn : 0.0f);
}

void GameManage::loadData() {
    GameManage& manage = shared();
    loadRecord("data", manage.playerData);
    loadRecord("matrixdata", manage.playerMatrixData);
    loadRecord("bombmatrixdata", manage.playerBombMatrixData);
}

void GameManage::saveData() {
    const GameManage& manage = shared();
    storeRecord("data", manage.playerData);
    storeRecord("matrixdata", manage.playerMatrixData);
    storeRecord("bombmatrixdata", manage.playerBombMatrixData);
    flushSettings();
}

void GameManage::flushSettings() {
    const bool saved = engine::SettingsStore::shared().flush();
    (void)saved;  // see the header: nothing in the game changes when a save fails
}

void GameManage::addGameTimes(int n) {
    PlayerData& playerData = shared().playerData;
    // Saturates: the stored count may hold anything.
    playerData.gameTimes = checked::saturatingAdd(playerData.gameTimes, n);
    saveData();
}

void GameManage::setGameMaxScore(int score) {
    PlayerData& playerData = shared().playerData;
    // An equal score is no new best: with 500 stored, 500 returns without saving and 501 is
    // written.
    if (playerData.maxScore >= score) return;
    playerData.maxScore = score;
    saveData();
}

void GameManage::setBombGameMaxScore(int score) {
    PlayerData& playerData = shared().playerData;
    if (playerData.bombMaxScore >= score) return;
    playerData.bombMaxScore = score;
    saveData();
}

bool GameManage::validMatrixData() {
    MatrixData& playerMatrixData = shared().playerMatrixData;
    if (playerMatrixData.score > 0) return true;
    return std::any_of(std::begin(playerMatrixData.cells), std::end(playerMatrixData.cells),
                       [](std::int32_t cell) { return cell != kEmptyCell; });
}

bool GameManage::validBombMatrixData() {
    BombMatrixData& playerBombMatrixData = shared().playerBombMatrixData;
    if (playerBombMatrixData.score > 0) return true;
    return std::any_of(std::begin(playerBombMatrixData.cells), std::end(playerBombMatrixData.cells),
                       [](const BombCell& cell) { return cell.colour != kEmptyCell; });
}

void GameManage::resetMatrixData() {
    MatrixData& playerMatrixData = shared().playerMatrixData;
    playerMatrixData = MatrixData::initial();
    saveData();
}

void GameManage::resetBombMatrixData() {
    BombMatrixData& playerBombMatrixData = shared().playerBombMatrixData;
    // Taken out before the assignment replaces the whole record, then put back, so the count
    // carries over into the next game.
    const std::int32_t movesSinceBomb = playerBombMatrixData.movesSinceBomb;
    playerBombMatrixData = BombMatrixData();
    playerBombMatrixData.movesSinceBomb = movesSinceBomb;
    saveData();
}

bool GameManage::checkAwardTime() {
    return checkAwardTime(localNow());
}

bool GameManage::checkAwardTime(const std::tm& now) {
    const engine::SettingsStore& store = engine::SettingsStore::shared();
    // A tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 2 become 2024 and 3.
    const int year = now.tm_year + 1900;
    const int month = now.tm_mon + 1;
    const int day = now.tm_mday;
    // With no award stored the year reads as 0, so the first check is true.
    if (year > store.getInt("awardyear", 0)) return true;
    return month > store.getInt("awardmonth", 0) || day > store.getInt("awardday", 0);
}

void GameManage::writeAwardTime() {
    writeAwardTime(localNow());
}

void GameManage::writeAwardTime(const std::tm& now) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // Uses the same offsets as checkAwardTime, which compares against these three values directly.
    store.setInt("awardyear", now.tm_year + 1900);
    store.setInt("awardmonth", now.tm_mon + 1);
    store.setInt("awardday", now.tm_mday);
}
