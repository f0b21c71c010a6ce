// Every subsystem is one object with one global instance. They are all
// defined in this one file so that their construction order is the order
// written here: the motion objects first, then behavior, the connection, the
// agent, the parser, the world model and the two loggers.
#include "agent/agent.h"
#include "agent/agentconnection.h"
#include "agent/logger.h"
#include "behavior/agentstrategy.h"
#include "effectors/messageprocessing.h"
#include "motion/CalculateHandleBallCoordinate.h"
#include "motion/generalwalk.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

GeneralWalk generalWalker;
ReadData readData;
HandleBallCoordinate handleBall;
SoccerbotBehavior behavior;
AgentConnection agentConnection;
Agent agent;
ParseMessage messageParser;
WorldModel wm;
MessageProcessing mp;
Logger mymsgLogger("msg");
Logger RecordL("Record");
