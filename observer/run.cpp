#include "observer/run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <ostream>

#include "observer/matchobserver.h"
#include "observer/monitorlink.h"
#include "observer/report.h"

namespace {

// The robots waited for must have stood this long without being moved: they
// land from their beam and find their balance in well under a second.
constexpr double kSettleSeconds = 1.0;
// Monitor messages between the turning "move" and the "pos" of a placement:
// the server acts on a command at its next cycle, and a "pos" in the same
// cycle as the move could be overtaken by it.
constexpr int kPlaceSteps = 3;
// After the last placement before the kick-off: time for the robot to land
// and stand before the game starts.
constexpr double kLandingSeconds = 1.0;
// The move of a placement sets the torso upright (turned about z only) and
// the limbs with it: a robot that was lying is then standing, and needs the
// torso as high as the server's beam puts it, not at the height it lay at,
// or its legs start in the ground.
constexpr double kLyingPlacementHeight = 0.4;
// How long a placement waits for its robot to come onto the field before it
// is given up, so that a robot that never comes does not hold the kick-off.
constexpr double kPlaceWaitSeconds = 5.0;
// While the robots waited for are not all there: a line on how many are, so
// often (simulated seconds).
constexpr double kWaitNoteSeconds = 10.0;
// Messages about damaged input: the first few in full, then every 100th.
constexpr long kReportedDamage = 10;

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int sig) { stopSignal = sig; }

struct Pending {
    TrainerCommand command;
    int stage = 0;  // placement: 1 once the move went out
    long movedAt = 0;
    double z = 0;          // placement: the torso height for both of its commands
    double dueSince = -1;  // simulated time it first was due
    bool done = false;
};

class Session {
public:
    Session(const ObserverOptions& o, MonitorLink& l, std::ostream& e) : options(o), link(l), err(e) {
        for (const TrainerCommand& c : options.commands) pending.push_back({c});
    }

    // After every message: the ready point, the commands due, the kick-off.
    void Step() {
        MatchObserver& m = matchObserver;
        if (readyAt < 0 && m.scene.valid) {
            if (allOnFieldAt < 0 && m.RobotsOnField() >= options.waitPlayers) allOnFieldAt = m.simTime;
            // A robot that fell landing may lie until play starts: a player
            // gets up in play, not before the kick-off.
            const bool standLimitOver =
                options.standLimit > 0 && allOnFieldAt >= 0 && m.simTime - allOnFieldAt >= options.standLimit;
            const int standing = m.SteadyRobots(kSettleSeconds);
            if (standing >= options.waitPlayers || standLimitOver) {
                readyAt = m.simTime;
                err << "match_observer: ready at simulated " << m.simTime << " s with " << m.RobotsOnField()
                    << " robot(s) on the field";
                if (standing < options.waitPlayers) err << ", " << standing << " standing (the stand limit is over)";
                err << std::endl;
            }
        }
        if (readyAt < 0) {
            if (m.simTime >= nextWaitNote) {
                if (m.simTime > 0)
                    err << "match_observer: waiting for " << options.waitPlayers
                        << " standing robot(s): " << m.RobotsOnField() << " on the field, "
                        << m.SteadyRobots(kSettleSeconds) << " standing" << std::endl;
                nextWaitNote = m.simTime + kWaitNoteSeconds;
            }
            return;
        }
        for (Pending& p : pending) {
            if (p.done || !Due(p.command)) continue;
            if (p.dueSince < 0) p.dueSince = m.simTime;
            Send(p);
        }
        if (!options.kickoff.empty() && !kickedOff && SetupDone() && m.simTime >= KickOffTime()) {
            link.Send(KickOffText(options.kickoff));
            kickedOff = true;
            err << "match_observer: kick-off " << options.kickoff << " at simulated " << m.simTime << " s" << std::endl;
        }
    }

    // Whether the game has been watched for as long as asked.
    bool Finished() const {
        const MatchObserver& m = matchObserver;
        if (options.duration < 0 || readyAt < 0 || !SetupDone() || m.simTime < readyAt + options.hold) return false;
        if (!options.kickoff.empty() && !kickedOff) return false;
        return m.gameTime >= options.duration;
    }

private:
    bool Due(const TrainerCommand& c) const {
        const MatchObserver& m = matchObserver;
        switch (c.when) {
            case When::kReady: return true;
            case When::kAfterReady: return m.simTime >= readyAt + c.at;
            case When::kGameTime: return !m.BeforeKickOff() && m.gameTime >= c.at;
        }
        return false;
    }

    // Everything due at the ready point has gone out.
    bool SetupDone() const {
        return std::all_of(pending.begin(), pending.end(),
                           [](const Pending& p) { return p.done || p.command.when != When::kReady; });
    }

    double KickOffTime() const { return std::max(readyAt + options.hold, lastPlacedAt + kLandingSeconds); }

    void Send(Pending& p) {
        MatchObserver& m = matchObserver;
        const TrainerCommand& c = p.command;
        switch (c.kind) {
            case TrainerCommand::kBall: link.Send(BallText(c, m.ballRadius)); break;
            case TrainerCommand::kPlayMode: link.Send(PlayModeText(c.playMode)); break;
            case TrainerCommand::kPlace: {
                const RobotRecord* robot = m.FindRobot(c.side, c.unum);
                if (robot == nullptr || !robot->present) {
                    if (m.simTime - p.dueSince < kPlaceWaitSeconds) return;
                    err << "match_observer: " << TeamName(c.side) << " " << c.unum
                        << " is not on the field; its placement is given up" << std::endl;
                    break;
                }
                if (c.keepPose) {
                    // The "pos" alone keeps the pose, lying or not.
                    p.z = c.z >= 0 ? c.z : robot->pose.z;
                } else if (p.stage == 0) {
                    p.z = c.z >= 0 ? c.z : robot->fall.down ? kLyingPlacementHeight : robot->pose.z;
                    // 0.6.5 turns by the x of the spot: first the turn, at a
                    // spot on the robot's own half, then the real spot.
                    const double turn = TurnSpot(c.facing, c.side);
                    link.Send(MoveText(c.side, c.unum, turn, c.y, p.z, turn));
                    p.stage = 1;
                    p.movedAt = m.messages;
                    return;
                } else if (m.messages - p.movedAt < kPlaceSteps) {
                    return;
                }
                link.Send(PosText(c.side, c.unum, c.x, c.y, p.z));
                lastPlacedAt = m.simTime;
                break;
            }
        }
        p.done = true;
    }

    const ObserverOptions& options;
    MonitorLink& link;
    std::ostream& err;
    std::vector<Pending> pending;
    double readyAt = -1;
    double allOnFieldAt = -1;  // simulated time the robots waited for were first all on the field
    double nextWaitNote = 0;
    double lastPlacedAt = -1e9;
    bool kickedOff = false;
};

}  // namespace

int RunObserver(const ObserverOptions& options, std::ostream& out, std::ostream& err) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto wall = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    matchObserver.Reset();
    MonitorLink link;
    std::string error;
    if (!link.Connect(options.host, options.port, error)) {
        err << "match_observer: " << error << std::endl;
        return kObserverCannotConnect;
    }
    stopSignal = 0;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A server gone, or a reader of the report that left, shows as a failed
    // write, not as the end of the process before the report.
    signal(SIGPIPE, SIG_IGN);

    Session session(options, link, err);
    RunEnd end = RunEnd::kClosed;
    std::string note;
    double lastProgress = 0;
    for (bool going = true; going;) {
        if (stopSignal != 0) {
            end = RunEnd::kInterrupted;
            note = "interrupted by signal " + std::to_string(stopSignal);
            break;
        }
        if (options.timeout > 0 && wall() >= options.timeout) {
            end = RunEnd::kTimeout;
            note = "gave up after " + std::to_string(static_cast<int>(options.timeout)) + " s of wall time";
            break;
        }
        if (options.progress > 0 && wall() - lastProgress >= options.progress) {
            lastProgress = wall();
            err << ProgressLine(matchObserver, lastProgress) << std::endl;
        }
        const bool open = link.Receive(100);
        for (std::string message; going && link.Next(message);) {
            if (!matchObserver.ReadMessage(message)) {
                const long n = matchObserver.damagedMessages;
                if (n <= kReportedDamage || n % 100 == 0) {
                    err << "match_observer: monitor message " << matchObserver.messages << ": " << matchObserver.error
                        << std::endl;
                }
            }
            session.Step();
            if (matchObserver.GameOver()) {
                end = RunEnd::kGameOver;
                going = false;
            } else if (session.Finished()) {
                end = RunEnd::kDuration;
                going = false;
            }
        }
        if (!going) break;
        if (link.Broken()) {
            note = "the monitor stream announced a message longer than " +
                   std::to_string(MonitorLink::kMaxMessage >> 20) + " MB; it cannot be followed any further";
            break;
        }
        if (!open) {
            note = "the server closed the connection before the end";
            break;
        }
    }
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);

    const double wallSeconds = wall();
    out << TextReport(matchObserver, end, wallSeconds, note) << std::flush;
    if (!note.empty()) err << "match_observer: " << note << std::endl;
    if (!options.jsonFile.empty()) {
        std::ofstream json(options.jsonFile);
        json << JsonReport(matchObserver, end, wallSeconds);
        if (!json) err << "match_observer: cannot write " << options.jsonFile << std::endl;
    }
    switch (end) {
        case RunEnd::kDuration:
        case RunEnd::kGameOver: return kObserverDone;
        case RunEnd::kClosed: return kObserverClosed;
        case RunEnd::kTimeout: return kObserverTimeout;
        case RunEnd::kInterrupted: return kObserverInterrupted;
    }
    return kObserverDone;
}
