#include "effectors/messageprocessing.h"

#include <charconv>

std::string FormatFloat(float value) {
  // A default-formatted stream writes a float as printf's %g with precision
  // 6 would; to_chars with the general format and that precision is defined
  // to write the same characters, without a stream or a locale.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

std::string MessageProcessing::JointCommand(JointID id, float radPerSecond) {
  std::string text = InterceptData(FormatFloat(radPerSecond), 3);
  std::string command;
  command.reserve(text.size() + 8);
  command += '(';
  command += kJointNames[id].effector;
  command += ' ';
  command += text;
  command += ')';
  return command;
}

#define KVTN_JOINT_COMMANDS(id, perceptor, effector, stem)                                      \
  std::string MessageProcessing::HJ##stem##Rad(float value) { return JointCommand(id, value); } \
  std::string MessageProcessing::HJ##stem##Deg(float value) { return JointCommand(id, Deg2Rad(value)); }
KVTN_JOINT_TABLE(KVTN_JOINT_COMMANDS)
#undef KVTN_JOINT_COMMANDS

float MessageProcessing::Deg2Rad(float x) { return static_cast<float>(x * 3.141592 / 180); }

float MessageProcessing::Rad2Deg(float x) {
  float scaled = 180 * x;
  return static_cast<float>(scaled / 3.141592);
}

std::string MessageProcessing::InterceptData(std::string text, int) { return text; }

std::string MessageProcessing::Say(std::string text) { return "(say " + text + ")"; }
