#include "practice/field.h"

#include <cmath>
#include <cstring>

#include "perception/sexpreader.h"

namespace {

constexpr double kCycle = 0.02;                     // seconds of game time per message
constexpr double kMaxSpeed = 351.77 * kPi / 180.0;  // the motors' limit, rad/s
constexpr double kStandingHeight = 0.379;           // torso above the ground, upright
constexpr double kLyingHeight = 0.1;
constexpr double kFootLoad = 22.59;     // newtons per foot, standing still
constexpr int kTippingCycles = 15;      // from upright to the ground
constexpr double kTippingRate = 300.0;  // deg/s about the torso's x axis
constexpr double kHalfLength = 10.5;
constexpr double kHalfWidth = 7.0;
constexpr double kHalfGoal = 1.05;
constexpr double kThigh = 0.14, kShank = 0.11;
constexpr double kPushDistance = 0.15;  // torso centre to ball centre
constexpr int kGoalCycles = 60;         // the goal celebrated, then the kick-off
constexpr int kKickOffCycles = 20;

double Normalize(double degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    return degrees;
}

// Body pitch, nose up positive: 0 upright, -90 face down, +90 face up.
double Pitch(const Robot& r) {
    const double fallen = r.onFront ? -90.0 : 90.0;
    switch (r.posture) {
        case Posture::Upright: return 0;
        case Posture::Tipping: return fallen * r.postureCycles / kTippingCycles;
        case Posture::Lying: return fallen;
    }
    return 0;
}

double TorsoHeight(const Robot& r) {
    const double share = std::fabs(Pitch(r)) / 90.0;
    return kStandingHeight + (kLyingHeight - kStandingHeight) * share;
}

Rotation BodyOrientation(const Robot& r) { return Yaw(r.heading) * PitchUp(Pitch(r)); }

Vector3 OnBody(const Robot& r, const Vector3& offset) {
    return Vector3(r.x, r.y, TorsoHeight(r)) + Apply(BodyOrientation(r), offset);
}

// Where the parts sit on the NAO relative to its torso, as the real camera
// reports them of a standing robot.
const Vector3 kCameraOffset(0, 0, 0.16);
const Vector3 kHeadOffset(0, 0, 0.162);
const Vector3 kRightArmOffset(0.135, -0.098, 0.092);
const Vector3 kLeftArmOffset(0.135, 0.098, 0.092);
const Vector3 kRightFootOffset(0.02, -0.055, -0.36);
const Vector3 kLeftFootOffset(0.02, 0.055, -0.36);

bool SayAllowed(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c == '(' || c == ')' || c == ' ' || static_cast<unsigned char>(c) < 0x21 ||
            static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

int EffectorJoint(std::string_view name) {
    for (const JointNames& j : kJointNames)
        if (name == j.effector) return j.id;
    return -1;
}

}  // namespace

const JointRange kJointRanges[kJointCount] = {
    {-120, 120}, {-45, 45},    // head pan, tilt
    {-90, 1},    {-90, 1},     // hip yaw-pitch
    {-25, 45},   {-45, 25},    // hip roll
    {-25, 100},  {-25, 100},   // hip pitch
    {-130, 1},   {-130, 1},    // knee
    {-45, 75},   {-45, 75},    // ankle pitch
    {-45, 25},   {-25, 45},    // ankle roll
    {-120, 120}, {-120, 120},  // shoulder pitch
    {-1, 95},    {-95, 1},     // shoulder roll
    {-120, 120}, {-120, 120},  // elbow yaw
    {-90, 1},    {-1, 90},     // elbow roll
};

void OwnToField(int side, double& x, double& y, double& heading) {
    if (side != 2) return;
    x = -x;
    y = -y;
    heading = Normalize(heading + 180);
}

std::vector<BodyPart> BodyParts(const Robot& r) {
    return {{"head", OnBody(r, kHeadOffset)},
            {"rlowerarm", OnBody(r, kRightArmOffset)},
            {"llowerarm", OnBody(r, kLeftArmOffset)},
            {"rfoot", OnBody(r, kRightFootOffset)},
            {"lfoot", OnBody(r, kLeftFootOffset)}};
}

Vector3 FootUnderHip(const Robot& r, bool left) {
    const double hip = r.angle[left ? JID_LLEG_3 : JID_RLEG_3] * kPi / 180.0;
    const double knee = r.angle[left ? JID_LLEG_4 : JID_RLEG_4] * kPi / 180.0;
    const double roll = r.angle[left ? JID_LLEG_2 : JID_RLEG_2] * kPi / 180.0;
    const double forward = kThigh * std::sin(hip) + kShank * std::sin(hip + knee);
    const double height = kThigh * std::cos(hip) + kShank * std::cos(hip + knee);
    return Vector3(forward, height * std::sin(roll), height * std::cos(roll));
}

Camera HeadCamera(const Robot& r) {
    return Camera{OnBody(r, kCameraOffset),
                  BodyOrientation(r) * Yaw(r.angle[JID_HEAD_1]) * PitchUp(r.angle[JID_HEAD_2])};
}

Field::Field(const FieldOptions& o) : ball(o.ballX, o.ballY, 0.042), options(o) {
    noise.sigma = o.noise;
    noise.random.seed(o.seed);
    playMode = ModeAt(1);
}

void Field::AddRobot() {
    Robot r;
    // Out of the way on the own side until the robot beams itself.
    r.x = -1.0 - robots.size();
    r.y = -5.0;
    robots.push_back(r);
}

void Field::Receive(std::size_t i, const std::string& reply) {
    if (i < robots.size()) robots[i].incoming.push_back(reply);
}

std::string Field::ModeAt(int c) const {
    int start = 1;
    for (const ModeSpan& span : options.modes) {
        if (span.cycles < 0 || c < start + span.cycles) return span.mode;
        start += span.cycles;
    }
    return options.modes.empty() ? "BeforeKickOff" : options.modes.back().mode;
}

bool Field::BeamAllowed() const {
    return playMode == "BeforeKickOff" || playMode == "Goal_Left" || playMode == "Goal_Right";
}

void Field::Step() {
    ++cycle;
    serverTime = kCycle * cycle;
    while (!interruptions.empty() && interruptions.front().lastCycle < cycle)
        interruptions.erase(interruptions.begin());
    playMode = interruptions.empty() ? ModeAt(cycle) : interruptions.front().mode;
    // The game clock stands still before the kick-off and after the game.
    if (playMode != "BeforeKickOff" && playMode != "GameOver") gameTime += kCycle;
    for (Robot& r : robots) {
        r.saying.clear();
        for (const std::string& reply : r.delayed) Apply(r, reply);
        r.delayed.swap(r.incoming);
        r.incoming.clear();
    }
    HappenEvents();
    for (Robot& r : robots) {
        for (int j = 0; j < kJointCount; ++j) {
            const double moved = r.angle[j] + r.speed[j] * kCycle * 180.0 / kPi;
            r.angle[j] = std::fmin(kJointRanges[j].high, std::fmax(kJointRanges[j].low, moved));
        }
        ++r.postureCycles;
        if (r.posture == Posture::Tipping && r.postureCycles >= kTippingCycles) {
            r.posture = Posture::Lying;
            r.postureCycles = 0;
        }
        if (options.walk) Walk(r);
    }
    if (options.walk) PushBall();
    Hear();
}

// A crude walk, not physics: the foot that carries the body (the leg
// stretched furthest) stays where it stands, so when it moves under the hip
// the body moves the other way, and the hips' common yaw turns the body
// about that foot.
void Field::Walk(Robot& r) {
    const Vector3 feet[2] = {FootUnderHip(r, false), FootUnderHip(r, true)};
    const double hipYaw = r.angle[JID_LLEG_1];
    if (r.posture != Posture::Upright) r.strideKnown = false;
    if (r.strideKnown) {
        const int stance = feet[1].z() > feet[0].z() ? 1 : 0;
        const Vector3 moved = feet[stance] - r.lastFoot[stance];
        const double h = r.heading * kPi / 180.0;
        r.x -= moved.x() * std::cos(h) - moved.y() * std::sin(h);
        r.y -= moved.x() * std::sin(h) + moved.y() * std::cos(h);
        const double turn = hipYaw - r.lastHipYaw;
        r.heading = Normalize(r.heading + (stance == 1 ? turn : -turn));
        r.x = std::fmin(kHalfLength + 1, std::fmax(-kHalfLength - 1, r.x));
        r.y = std::fmin(kHalfWidth + 1, std::fmax(-kHalfWidth - 1, r.y));
    }
    r.lastFoot[0] = feet[0];
    r.lastFoot[1] = feet[1];
    r.lastHipYaw = hipYaw;
    r.strideKnown = r.posture == Posture::Upright;
}

// A robot walking into the ball pushes it ahead; a ball that crosses a goal
// line between the posts is a goal, celebrated and then kicked off again by
// the side that conceded it.
void Field::PushBall() {
    for (const Robot& r : robots) {
        if (r.side == 0 || r.posture != Posture::Upright) continue;
        const double dx = ball.x() - r.x, dy = ball.y() - r.y, d = std::hypot(dx, dy);
        if (d >= kPushDistance) continue;
        const double ux = d > 1e-9 ? dx / d : std::cos(r.heading * kPi / 180.0);
        const double uy = d > 1e-9 ? dy / d : std::sin(r.heading * kPi / 180.0);
        ball.x(r.x + ux * kPushDistance);
        ball.y(r.y + uy * kPushDistance);
    }
    if (playMode == "PlayOn" && std::fabs(ball.x()) > kHalfLength && std::fabs(ball.y()) < kHalfGoal) {
        const bool leftScored = ball.x() > 0;
        (leftScored ? goalsLeft : goalsRight) += 1;
        interruptions = {{leftScored ? "Goal_Left" : "Goal_Right", cycle + kGoalCycles},
                         {leftScored ? "KickOff_Right" : "KickOff_Left", cycle + kGoalCycles + kKickOffCycles}};
        ball = Vector3(0, 0, ball.z());
        return;
    }
    ball.x(std::fmin(kHalfLength, std::fmax(-kHalfLength, ball.x())));
    ball.y(std::fmin(kHalfWidth, std::fmax(-kHalfWidth, ball.y())));
}

void Field::HappenEvents() {
    for (const BodyEvent& e : options.events) {
        if (e.cycle != cycle || e.player < 0 || static_cast<std::size_t>(e.player) >= robots.size()) continue;
        Robot& r = robots[e.player];
        switch (e.kind) {
            case BodyEvent::Place:
                r.x = e.x;
                r.y = e.y;
                r.heading = Normalize(e.heading);
                r.posture = Posture::Upright;
                r.strideKnown = false;
                break;
            case BodyEvent::KnockFront:
            case BodyEvent::KnockBack: Knock(e.player, e.kind == BodyEvent::KnockFront); break;
            case BodyEvent::Stand: StandUp(e.player); break;
        }
    }
}

void Field::Knock(std::size_t i, bool front) {
    if (i >= robots.size() || robots[i].posture != Posture::Upright) return;
    robots[i].posture = Posture::Tipping;
    robots[i].onFront = front;
    robots[i].postureCycles = 0;
}

void Field::StandUp(std::size_t i) {
    if (i >= robots.size()) return;
    robots[i].posture = Posture::Upright;
    robots[i].postureCycles = 0;
}

void Field::Apply(Robot& r, const std::string& reply) {
    SexpReader reader;
    // A reply that is not well-formed as a whole is ignored, as the real server
    // would fail to read it.
    if (!reader.Read(reply)) return;
    for (const Predicate& p : reader.Predicates()) {
        auto it = p.begin();
        if (p.name == "init") {
            int unum = 0;
            std::string_view team;
            if (p.GetValue(it, "unum", unum) && p.GetValue(it, "teamname", team)) Register(r, unum, std::string(team));
        } else if (p.name == "beam") {
            float v[3];
            if (p.AdvanceValue(it, v[0]) && p.AdvanceValue(it, v[1]) && p.AdvanceValue(it, v[2]))
                Beam(r, v[0], v[1], v[2]);
        } else if (p.name == "say") {
            std::string_view text;
            if (!p.GetValue(it, text)) text = {};
            ++r.said[std::string(text)];
            // The server drops what it would not pass on: long texts, spaces (more
            // than one atom) and parentheses.
            auto rest = it;
            const bool oneAtom = !rest.AtEnd() && (++rest).AtEnd();
            if (oneAtom && SayAllowed(std::string(text))) r.saying = std::string(text);
        } else {
            const int joint = EffectorJoint(p.name);
            float value = 0;
            if (joint >= 0 && p.GetValue(it, value))
                r.speed[joint] = std::fmin(kMaxSpeed, std::fmax(-kMaxSpeed, double(value)));
        }
    }
}

void Field::Register(Robot& r, int unum, const std::string& team) {
    if (r.side != 0 || team.empty()) return;
    int side = 0;
    if (leftTeam.empty() || leftTeam == team) {
        leftTeam = team;
        side = 1;
    } else if (rightTeam.empty() || rightTeam == team) {
        rightTeam = team;
        side = 2;
    } else {
        return;  // two teams play; a third is not let in
    }
    auto taken = [&](int n) {
        for (const Robot& o : robots)
            if (o.side == side && o.unum == n) return true;
        return false;
    };
    // A number that is out of range or taken is replaced by the lowest free one.
    if (unum < 1 || unum > 11 || taken(unum)) {
        unum = 0;
        for (int n = 1; n <= 11 && unum == 0; ++n)
            if (!taken(n)) unum = n;
        if (unum == 0) return;
    }
    r.team = team;
    r.unum = unum;
    r.side = side;
    r.announce = true;
    if (side == 2) {
        r.x = -r.x;
        r.y = -r.y;
        r.heading = Normalize(r.heading + 180);
    }
}

void Field::Beam(Robot& r, double x, double y, double rot) {
    if (r.side == 0 || !BeamAllowed()) return;
    // A robot may only place itself on its own half.
    x = std::fmin(0.0, std::fmax(-kHalfLength, x));
    OwnToField(r.side, x, y, rot);
    r.x = x;
    r.y = y;
    r.heading = Normalize(rot);
    r.posture = Posture::Upright;
    r.strideKnown = false;
    r.beamed = true;
    r.beamX = x;
    r.beamY = y;
    r.beamHeading = r.heading;
}

void Field::Hear() {
    for (Robot& listener : robots) {
        listener.heard.clear();
        if (listener.side == 0) continue;
        std::string line;
        auto hearing = [&](const std::string& who, const std::string& text) {
            line = "(hear ";
            AppendFixed2(line, gameTime);
            line += ' ' + who + ' ' + text + ')';
            listener.heard.push_back(line);
        };
        if (!listener.saying.empty()) hearing("self", listener.saying);
        // Of the others, one teammate and one opponent at most, and from each
        // group not in two cycles running.
        bool mate = cycle - listener.mateHeardAt >= 2, other = cycle - listener.otherHeardAt >= 2;
        for (const Robot& speaker : robots) {
            if (&speaker == &listener || speaker.side == 0 || speaker.saying.empty()) continue;
            const bool sameTeam = speaker.side == listener.side;
            if (sameTeam ? !mate : !other) continue;
            double dx = speaker.x - listener.x, dy = speaker.y - listener.y, unused = 0;
            // The direction is told in the listener's own frame.
            OwnToField(listener.side, dx, dy, unused);
            std::string direction;
            AppendFixed2(direction, std::atan2(dy, dx) * 180.0 / kPi);
            hearing(direction, speaker.saying);
            if (sameTeam) {
                mate = false;
                listener.mateHeardAt = cycle;
            } else {
                other = false;
                listener.otherHeardAt = cycle;
            }
        }
    }
}

namespace {

void AppendJoint(std::string& out, const Robot& r, JointID j) {
    out += "(HJ (n ";
    out += kJointNames[j].perceptor;
    out += ") (ax ";
    AppendFixed2(out, r.angle[j]);
    out += "))";
}

void AppendTriple(std::string& out, const char* name, double x, double y, double z) {
    out += " (";
    out += name;
    out += ' ';
    AppendFixed2(out, x);
    out += ' ';
    AppendFixed2(out, y);
    out += ' ';
    AppendFixed2(out, z);
    out += ')';
}

// The foot pressure sensor reports only while the foot touches something:
// both feet standing, while tipping the edge it tips over, lying on the front
// the toes.
void AppendFoot(std::string& out, const Robot& r, const char* name) {
    double force = 0, contactY = -0.01;
    switch (r.posture) {
        case Posture::Upright: force = kFootLoad; break;
        case Posture::Tipping:
            force = kFootLoad * (1.0 - double(r.postureCycles) / kTippingCycles);
            contactY = r.onFront ? 0.08 : -0.08;
            break;
        case Posture::Lying:
            if (!r.onFront) return;
            force = 1.0;
            contactY = 0.08;
            break;
    }
    if (force <= 0) return;
    out += "(FRP (n ";
    out += name;
    out += ')';
    AppendTriple(out, "c", 0.0, contactY, -0.02);
    AppendTriple(out, "f", 0.0, 0.0, force);
    out += ')';
}

}  // namespace

std::string Field::Perception(std::size_t i) {
    const Robot& r = robots[i];
    std::string out;
    out.reserve(2500);
    out += "(time (now ";
    AppendFixed2(out, serverTime);
    out += "))(GS ";
    if (r.announce) {
        out += "(unum " + std::to_string(r.unum) + ") (team ";
        out += r.side == 1 ? "left" : "right";
        out += ") ";
        robots[i].announce = false;
    }
    out += "(t ";
    AppendFixed2(out, gameTime);
    out += ") (pm " + playMode + "))";
    for (const std::string& h : r.heard) out += h;
    // The gyro turns with the torso while it tips over (about the torso's
    // sideways axis; positive is falling backwards); the accelerometer shows
    // gravity in the torso's frame (x right, y forward, z up).
    const double rate = r.posture == Posture::Tipping ? (r.onFront ? -kTippingRate : kTippingRate) : 0;
    out += "(GYR (n torso) (rt ";
    AppendFixed2(out, rate);
    out += " 0.00 0.00))(ACC (n torso)";
    const double pitch = Pitch(r) * kPi / 180.0;
    AppendTriple(out, "a", 0.0, 9.81 * std::sin(pitch), 9.81 * std::cos(pitch));
    out += ')';
    AppendJoint(out, r, JID_HEAD_1);
    AppendJoint(out, r, JID_HEAD_2);
    // The camera delivers an image every third cycle.
    if (cycle % 3 == 1) {
        std::vector<SeenRobot> others;
        SeenRobot self{r.team, r.unum, {}};
        for (std::size_t k = 0; k < robots.size(); ++k) {
            const Robot& o = robots[k];
            if (o.side == 0) continue;
            if (k == i) {
                for (const BodyPart& part : BodyParts(o))
                    if (!std::strcmp(part.name, "rlowerarm") || !std::strcmp(part.name, "llowerarm"))
                        self.parts.push_back(part);
            } else {
                others.push_back(SeenRobot{o.team, o.unum, BodyParts(o)});
            }
        }
        out += FormatSee(HeadCamera(r), r.side ? &self : nullptr, others, ball, noise);
    }
    for (JointID j : {JID_RARM_1, JID_RARM_2, JID_RARM_3, JID_RARM_4, JID_LARM_1, JID_LARM_2, JID_LARM_3, JID_LARM_4,
                      JID_RLEG_1, JID_RLEG_2, JID_RLEG_3, JID_RLEG_4, JID_RLEG_5})
        AppendJoint(out, r, j);
    AppendFoot(out, r, "rf");
    AppendJoint(out, r, JID_RLEG_6);
    for (JointID j : {JID_LLEG_1, JID_LLEG_2, JID_LLEG_3, JID_LLEG_4, JID_LLEG_5}) AppendJoint(out, r, j);
    AppendFoot(out, r, "lf");
    AppendJoint(out, r, JID_LLEG_6);
    return out;
}
