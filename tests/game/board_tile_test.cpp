// The board tile, the picture of a cell: its colour layers and the bomb's countdown.
#include <climits>
#include <string>

#include "GameTestFixture.h"
#include "board/LumoGameElement.h"
#include "model/BoardState.h"

namespace {

// Drives one LumoGameElement through its setters and checks the child nodes it builds: colour
// layers, the bomb puppet and the count label. changeToBomb creates the puppet and label,
// setBombCount then chooses movement, text, visibility and sound, and setMyColor(-1) removes them
// all. The puppet below supplies the three movements that the tile switches between, so it has to
// be loaded before a tile becomes a bomb.
constexpr const char* kTestBombPuppet = R"({
  "format": "lumo-puppet", "version": 1, "name": "zhadan_2",
  "parts": [ { "name": "body", "image": "s0.png", "source": "frame" } ],
  "movements": [
    { "name": "Animation1", "duration": 1.0, "loop": true },
    { "name": "Animation2", "duration": 0.5, "loop": true },
    { "name": "Animation3", "duration": 0.8, "loop": false } ] })";

class BoardTileTest : public GameTestFixture {
protected:
    // Frames and puppet are loaded before the tile is created. A failed ASSERT here makes
    // GoogleTest skip the test body, so no test runs with a null tile.
    void SetUp() override {
        GameTestFixture::SetUp();
        loadTestTileFrames();
        ASSERT_TRUE(engine::PuppetLibrary::shared().loadText(kTestBombPuppet, "test-bomb.ExportJson"));
        tile = LumoGameElement::create(4, 7);
        ASSERT_NE(tile, nullptr);
    }

    // takeEffects empties the list of played effects, so each call counts only the sounds since
    // the previous call, and other effects taken along the way are lost.
    int bombSounds() {
        int n = 0;
        for (const engine::EffectPlay& e : engine::Audio::shared().takeEffects()) n += e.name == "bomb.mp3" ? 1 : 0;
        return n;
    }

    LumoGameElement* tile = nullptr;
};

TEST_F(BoardTileTest, ANewTileIsAnEmptyCell) {
    EXPECT_EQ(tile->imageName(), "shadow.png");
    EXPECT_EQ(tile->getRow(), 4);
    EXPECT_EQ(tile->getCol(), 7);
    EXPECT_TRUE(tile->children().empty());
}

TEST_F(BoardTileTest, AFrameIsShownOnALayer) {
    for (const int frame : {0, 5, 8}) {
        // Removes the layer of the previous pass; without this the layers would pile up, since a
        // new colour does not replace the old one.
        tile->setMyColor(-1);
        // An order other than 1, so that the check below proves setMyColor sets it.
        tile->setOrder(7);
        tile->setMyColor(frame);
        EXPECT_EQ(tile->order(), 1);
        ASSERT_NE(tile->getColourLayer(), nullptr);
        EXPECT_EQ(tile->getColourLayer()->imageName(), tileFrameName(frame));
        EXPECT_EQ(tile->getColourLayer()->order(), 100);
        EXPECT_EQ(tile->getColourLayer()->anchor(), (engine::Vec2{0.0f, 0.0f}));
        EXPECT_EQ(tile->getColourLayer()->position(), (engine::Vec2{0.0f, 0.0f}));
    }
    tile->setMyColor(-1);
    EXPECT_TRUE(tile->children().empty());
    EXPECT_EQ(tile->getColourLayer(), nullptr);
}

TEST_F(BoardTileTest, ALaterColourLiesOnTopAndTakesTheOpacity) {
    tile->setMyColor(3);
    tile->setMyColor(5);
    ASSERT_EQ(tile->children().size(), 2u);
    auto* lower = dynamic_cast<engine::Sprite*>(tile->children()[0]);
    auto* upper = dynamic_cast<engine::Sprite*>(tile->children()[1]);
    ASSERT_TRUE(lower != nullptr && upper != nullptr);
    EXPECT_EQ(lower->imageName(), "s3.png");
    EXPECT_EQ(upper->imageName(), "s5.png");
    // Only the newest layer is tracked, which is why the opacity set below reaches s5.png and
    // leaves s3.png at 255.
    EXPECT_EQ(tile->getColourLayer(), upper);

    tile->setChildOpacity(90.9f);
    EXPECT_EQ(upper->opacity(), 90) << "truncated";
    EXPECT_EQ(lower->opacity(), 255);
}

TEST_F(BoardTileTest, OpacityWithoutAColourLayerDoesNothing) {
    tile->setChildOpacity(90.0f);
    // The value is meant for the colour layer, so without one it must not fall through to the tile
    // itself.
    EXPECT_EQ(tile->opacity(), 255);
    tile->setMyColor(2);
    tile->changeToBomb(9);
    tile->setChildOpacity(10.0f);  // the bomb dropped the layer: nothing may point at it
    EXPECT_EQ(tile->getColourLayer(), nullptr);
}

TEST_F(BoardTileTest, ANewBombShowsItsCountInPlaceOfTheColour) {
    tile->setMyColor(4);
    tile->changeToBomb(9);

    EXPECT_EQ(tile->order(), 10);
    // Puppet and label only: the colour layer of setMyColor(4) is gone. Label order 300 over
    // puppet order 200 keeps the number readable on top of the bomb.
    ASSERT_EQ(tile->children().size(), 2u);
    engine::Puppet* bomb = tile->getBombArmature();
    engine::ui::DigitLabel* label = tile->getCountLabel();
    ASSERT_TRUE(bomb != nullptr && label != nullptr);
    EXPECT_EQ(bomb->order(), 200);
    EXPECT_EQ(bomb->position(), (engine::Vec2{33.0f, 33.0f}));
    EXPECT_EQ(bomb->currentMovement(), "Animation1");
    EXPECT_EQ(label->order(), 300);
    EXPECT_EQ(label->position(), (engine::Vec2{33.0f, 33.0f}));
    EXPECT_EQ(label->text(), "9");
    EXPECT_TRUE(label->visible());
}

// One stop of a countdown; sounds counts the explosions since the previous stop, not since the
// start.
struct CountdownStep {
    int count;
    const char* movement;
    bool labelShown;
    int sounds;
};

TEST_F(BoardTileTest, CountingDownWarnsAtThreeAndExplodesAtZero) {
    // The second movement starts at 3 and simply carries on through 2 and 1. At 0 the label hides
    // and the sound plays, and a step below zero plays it once more.
    const CountdownStep steps[] = {
        {8, "Animation1", true, 0}, {7, "Animation1", true, 0}, {4, "Animation1", true, 0},
        {3, "Animation2", true, 0}, {2, "Animation2", true, 0}, {1, "Animation2", true, 0},
        {0, "Animation3", false, 1}, {-1, "Animation3", false, 1},
    };
    // As the scene counts a bomb down: the cell, then its picture.
    BoardCell cell;
    cell.becomeBomb();
    tile->changeToBomb(cell.bombCount);
    for (const CountdownStep& step : steps) {
        // Counts one by one, so the tile sees each value between two stops: from 7 to 4 it is told
        // 6, 5 and 4. Jumping straight to a stop could pass over 3 and never start the warning.
        while (cell.bombCount > step.count) {
            cell.countDown();
            tile->setBombCount(cell.bombCount);
        }
        EXPECT_EQ(tile->getBombArmature()->currentMovement(), step.movement) << step.count;
        // The text follows the count even while the label is hidden, so "0" and "-1" are expected
        // here too.
        EXPECT_EQ(tile->getCountLabel()->text(), std::to_string(step.count));
        EXPECT_EQ(tile->getCountLabel()->visible(), step.labelShown) << step.count;
        EXPECT_EQ(bombSounds(), step.sounds) << step.count;
    }
}

struct RestoreCase {
    int count;
    const char* movement;
    bool labelShown;
    bool sound;
};

// Sets the count in one jump, as for a bomb read from a save. Going from 9 to 2 never passes 3, so
// the first movement stays, whereas zero or any tested count below it explodes at once.
TEST_F(BoardTileTest, ARestoredCountWarnsOnlyWhenItIsExactlyThree) {
    const RestoreCase cases[] = {
        {2, "Animation1", true, false}, {3, "Animation2", true, false}, {9, "Animation1", true, false},
        {0, "Animation3", false, true}, {-1, "Animation3", false, true}, {INT_MIN, "Animation3", false, true},
    };
    for (const RestoreCase& c : cases) {
        // Makes a fresh bomb for each case, so that Animation2 from the case of 3 or a label
        // hidden by 0 cannot leak into the next one.
        tile->changeToBomb(9);
        tile->setBombCount(c.count);
        EXPECT_EQ(tile->getBombArmature()->currentMovement(), c.movement) << c.count;
        EXPECT_EQ(tile->getCountLabel()->visible(), c.labelShown) << c.count;
        EXPECT_EQ(bombSounds(), c.sound ? 1 : 0) << c.count;
    }
}

TEST_F(BoardTileTest, TheExplosionSoundHonoursTheSoundSwitch) {
    GameManage::shared().SoundOn = false;
    tile->changeToBomb(9);
    tile->setBombCount(0);
    EXPECT_EQ(bombSounds(), 0);
    // The switch silences the sound only; the picture explodes all the same.
    EXPECT_EQ(tile->getBombArmature()->currentMovement(), "Animation3");
}

TEST_F(BoardTileTest, RecolouringABombKeepsItsPartsUntilEmptied) {
    tile->changeToBomb(9);
    tile->setMyColor(6);
    EXPECT_EQ(tile->order(), 1);
    EXPECT_NE(tile->getBombArmature(), nullptr);
    EXPECT_NE(tile->getCountLabel(), nullptr);
    // Puppet, label and the new colour layer. Recolouring lowers the order from 10 to 1 but
    // removes nothing; only -1 clears the parts and their getters.
    EXPECT_EQ(tile->children().size(), 3u);

    tile->setMyColor(-1);
    EXPECT_TRUE(tile->children().empty());
    EXPECT_EQ(tile->getBombArmature(), nullptr);
    EXPECT_EQ(tile->getCountLabel(), nullptr);
}

TEST_F(BoardTileTest, ATileThatShowsNoBombShowsNoCount) {
    // Both counts would explode on a bomb. Without a preceding changeToBomb there is no puppet or
    // label to update, so nothing may be played or created.
    tile->setBombCount(0);
    tile->setBombCount(-1);
    EXPECT_EQ(bombSounds(), 0);
    EXPECT_TRUE(tile->children().empty());
}

}  // namespace
