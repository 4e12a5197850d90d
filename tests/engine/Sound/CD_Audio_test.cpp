// CD audio and music files over our MCI layer: without a drive the queries
// answer 0 or false, every command is recorded in the order sent, and music
// files are refused with the console lines of each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sound/CD_Audio.h"
#include "Sound/MP3_Music.h"
#include "platform/Mci.h"
#include "support/ConsoleCapture.h"

namespace {

using Log = std::vector<std::string>;

// A player that accepts every music command and always plays.
uint32_t MusicPlayer(const std::string& command, std::string* reply) {
    // Only a mode query gets text back; every other command leaves the reply as it was and reports
    // 0, the MCI code for success.
    if (command.find(" mode") != std::string::npos) *reply = "Playing";
    return 0;
}

// A music file left open (a refused one counts) is closed, so that the
// next one takes alias 1 again.
void CloseMusic() {
    // The accepting device goes in first so that the stop's commands succeed, and out again so
    // that the next test starts without a drive. The log is cleared last because MP3_Stop is
    // itself recorded.
    Mci_SetTestDevice(MusicPlayer);
    MP3_Stop();
    Mci_SetTestDevice(nullptr);
    Mci_ClearCommandLog();
}

class CdAudio : public ::testing::Test {
protected:
    // Device, log and alias numbers outlive a test, so they are reset on both sides of it. Tests
    // may therefore install a device and leave it in place.
    void SetUp() override { CloseMusic(); }
    void TearDown() override { CloseMusic(); }
};

TEST_F(CdAudio, WithoutADriveEveryQueryAnswersNothing) {
    EXPECT_FALSE(CD_IsPresent());
    EXPECT_EQ(CD_GetTrackCount(), 0);
    EXPECT_FALSE(CD_IsPlaying());
    EXPECT_FALSE(CD_IsPaused());
    EXPECT_EQ(CD_GetTrack(), 0);
    EXPECT_EQ(CD_GetLength(), 0);
    EXPECT_EQ(CD_GetTrackLength(1), 0);
    EXPECT_EQ(CD_GetPosition(), 0);
    EXPECT_EQ(CD_GetTrackPosition(), 0);
    EXPECT_EQ(MCI_Command("status cdaudio media present"), "false");
    EXPECT_EQ(MCI_Command("status cdaudio number of tracks"), "0");
    EXPECT_EQ(MCI_Command("play \"/bin/sh\" from 1"), "");  // nothing is opened or run
}

TEST_F(CdAudio, CommandsGoOutInOrder) {
    CD_Play(1, 3);
    CD_GetLength();
    CD_SetTrackPosition(83000);
    // With no disc reported, CD_Play and CD_SetTrackPosition end after the media query, so no play
    // or seek appears. CD_GetLength switches to milliseconds and still puts the format back to
    // tmsf.
    const Log expected = {
        "open cdaudio", "status cdaudio media present",                                     // CD_Play
        "open cdaudio", "set cdaudio time format ms wait", "open cdaudio",                   // CD_GetLength
        "status cdaudio media present", "set cdaudio time format tmsf wait",
        "open cdaudio", "status cdaudio media present",                                     // CD_SetTrackPosition
    };
    EXPECT_EQ(Mci_CommandLog(), expected);
}

// A drive with a disc of 12 tracks, playing track 4.
uint32_t DiscDrive(const std::string& command, std::string* reply) {
    if (command == "status cdaudio media present") *reply = "true";
    if (command == "status cdaudio number of tracks") *reply = "12";
    if (command == "status cdaudio mode") *reply = "playing";
    // In tmsf form this is track 4, 1 minute, 23 seconds, 0 frames: (60 + 23) * 1000 = 83000 ms
    // into the track.
    if (command == "status cdaudio position") *reply = "04:01:23:00";
    return 0;
}

uint32_t StoppedDrive(const std::string& command, std::string* reply) {
    // The shared answers come first, so that the mode can then be overwritten; the other way round
    // it would read "playing" again.
    DiscDrive(command, reply);
    if (command == "status cdaudio mode") *reply = "stopped";
    return 0;
}

Log PlaysOnly(const Log& log) {
    Log plays;
    for (const std::string& c : log) {
        // rfind with position 0 matches only at the start of the command, so a status or set
        // command is dropped. Seeks are kept as well as plays.
        if (c.rfind("play ", 0) == 0 || c.rfind("seek ", 0) == 0) plays.push_back(c);
    }
    return plays;
}

TEST_F(CdAudio, PlayAndPositionOnADisc) {
    Mci_SetTestDevice(DiscDrive);
    struct Case {
        int first, last;
        Log plays;
    };
    // The end is given as the start of the following track, so 2..5 plays to 6. In 0..99 the start
    // is raised to 1 and the end, past the disc's 12 tracks, is left out. A range that ends before
    // it starts plays nothing.
    const Case cases[] = {
        {2, 5, {"play cdaudio from 2 to 6"}},
        {0, 99, {"play cdaudio from 1"}},
        {3, 2, {}},
    };
    for (const Case& c : cases) {
        Mci_ClearCommandLog();
        CD_Play(c.first, c.last);
        EXPECT_EQ(PlaysOnly(Mci_CommandLog()), c.plays) << c.first << ".." << c.last;
        const Log log = Mci_CommandLog();
        // The third command, after the open and the media query, selects tmsf, in which the
        // numbers of a play command mean tracks. It is sent even for the range that plays nothing.
        EXPECT_EQ(log[2], "set cdaudio time format tmsf wait");
    }

    Mci_ClearCommandLog();
    CD_SetTrackPosition(83000);
    const Log log = Mci_CommandLog();
    // The track comes from the drive's position and the rest from the argument: 83000 ms is 83 s,
    // so 4:1:23.
    EXPECT_EQ(PlaysOnly(log), Log{"play cdaudio from 4:1:23"});
    EXPECT_EQ(log.back(), "set cdaudio time format tmsf");
    EXPECT_EQ(CD_GetTrack(), 4);
    EXPECT_EQ(CD_GetTrackPosition(), 83000);
    EXPECT_EQ(CD_GetTrackCount(), 12);

    Mci_ClearCommandLog();
    // Track 0 is turned down after the open, before any status query or change of time format.
    EXPECT_EQ(CD_GetTrackLength(0), 0);
    EXPECT_EQ(Mci_CommandLog(), Log{"open cdaudio"});

    // The same move on a stopped drive is sent as a seek, so that setting the position doesn't
    // start the music.
    Mci_SetTestDevice(StoppedDrive);
    EXPECT_TRUE(CD_IsPaused());
    Mci_ClearCommandLog();
    CD_SetTrackPosition(83000);
    EXPECT_EQ(PlaysOnly(Mci_CommandLog()), Log{"seek cdaudio to 4:1:23"});
}

TEST_F(CdAudio, AMusicFileIsRefusedWithTheLinesOfEachStep) {
    ConsoleCapture console;
    // No device is installed, so each step fails, yet the next one is still tried. That is why the
    // play command is found at index 3, behind the open and two settings. The second argument asks
    // for looping and shows up as "repeat".
    MP3_Play("/music/theme.mp3", true);
    for (const char* line : {"error opening mp3 file /music/theme.mp3 - ",
                             "error opening set file time format for /music/theme.mp3 - ",
                             "error opening set file seek exactly for /music/theme.mp3 - ",
                             "error playing file for /music/theme.mp3 - ", "error setting mp3 volume to 1(1000) - "}) {
        EXPECT_TRUE(console.Contains(line)) << line;
    }
    EXPECT_EQ(Mci_CommandLog().front(), "open \"/music/theme.mp3\" type mpegvideo alias MediaFile1");
    EXPECT_EQ(Mci_CommandLog()[3], "play MediaFile1 repeat");
    EXPECT_FALSE(MP3_IsPlaying());
}

TEST_F(CdAudio, ASecondFileTakesTheNextAliasUnlessTheFirstWasStopped) {
    Mci_SetTestDevice(MusicPlayer);
    MP3_Play("a.mp3", false);
    MP3_Play("b.mp3", false);
    // The first file was never stopped and keeps alias 1. After the stop below, the numbering
    // begins at 1 again.
    EXPECT_NE(Mci_CommandLog().back().find("MediaFile2"), std::string::npos);
    EXPECT_TRUE(MP3_IsPlaying());
    MP3_Stop();
    EXPECT_EQ(Mci_CommandLog().back(), "close MediaFile2");
    MP3_Play("c.mp3", false);
    EXPECT_NE(Mci_CommandLog().back().find("MediaFile1"), std::string::npos);
}

}  // namespace
