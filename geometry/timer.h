// Timer: bounds a motion to a number of cycles. IsTimeOut is called once per
// cycle by the motion it guards; it both counts and tests.
#pragma once

class Timer {
public:
    int counter = 0;    // IsTimeOut calls since the last ClearCounter
    int limitTime = 0;  // calls after a clear that still report false

    void SetLimitTime(int n) { limitTime = n; }
    void ClearCounter() { counter = 0; }
    bool IsTimeOut() { return ++counter > limitTime; }
};
