// Monitor-port traffic recorded from the real rcssserver3d 0.6.5, kept in
// tests/data/observer/: every message the server sent to a monitor, as
// received (the payload without its length prefix), one per line.
//   register: a fresh server; KVTN 2 connects, then KVTN 3 a second later;
//             both register and are beamed; BeforeKickOff throughout.
//   fall:     KVTN 2 alone in PlayOn, dropped by the trainer from 1.4 m
//             (torso centre) at (-3, 1) facing 90 degrees; it falls, lies and
//             gets up again.
//   register071: the same on rcssserver3d 0.7.1 (field 30 x 20), KVTN 3 as
//             robot type 2; 45 messages.
//   goal:     KVTN 2 (left) against OTHER 1 (right) in PlayOn, score 1:0;
//             the trainer shoots the ball from (9.5, 0.3) at 6 m/s into the
//             right-hand goal: 2:0 at message 35.
// A recording that cannot be read fails the test that asked for it, naming
// the file, and gives no messages.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> MonitorRecording(const std::string& name) {
    std::vector<std::string> lines;
    const std::string file = std::string(KVTN_SOURCE_DIR) + "/tests/data/observer/" + name + ".monitor.txt";
    std::ifstream in(file, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read the recorded monitor messages " << file;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
