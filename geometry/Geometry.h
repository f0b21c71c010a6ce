// Vector3: every position on the field (metres, own frame) and every averaged
// sensor triple. Plain value of three doubles; there is deliberately no
// default constructor so no vector is ever left uninitialised.
#pragma once

#include <cmath>

inline double sqr(double v) { return v * v; }

class Vector3 {
public:
    Vector3(double x, double y, double z) : mX(x), mY(y), mZ(z) {}

    double x() const { return mX; }
    double y() const { return mY; }
    double z() const { return mZ; }
    void x(double v) { mX = v; }
    void y(double v) { mY = v; }
    void z(double v) { mZ = v; }

    Vector3 operator+(const Vector3& b) const { return Vector3(mX + b.mX, mY + b.mY, mZ + b.mZ); }
    // a - b is the vector pointing from b to a.
    Vector3 operator-(const Vector3& b) const { return Vector3(mX - b.mX, mY - b.mY, mZ - b.mZ); }
    Vector3 operator/(double d) const { return Vector3(mX / d, mY / d, mZ / d); }
    Vector3& operator+=(const Vector3& b) {
        mX += b.mX;
        mY += b.mY;
        mZ += b.mZ;
        return *this;
    }
    Vector3& operator/=(double d) {
        mX /= d;
        mY /= d;
        mZ /= d;
        return *this;
    }

    // Full three-dimensional length: callers wanting a ground distance zero
    // both heights first.
    double mod() const { return std::sqrt(sqr(mX) + sqr(mY) + sqr(mZ)); }
    double getDistanceTo(Vector3 b) const { return (*this - b).mod(); }

private:
    double mX, mY, mZ;
};

// A position that is not known; far outside any field coordinate.
static const Vector3 UnknownPosition(-1000, -1000, -1000);
