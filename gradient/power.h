/*
 * The engine's own power function: x^y in plain IEEE double operations
 * (additions, multiplications, divisions, no fused multiply-add, no
 * library call), so that every build of the engine, on every processor
 * and in WebAssembly, gives the same bits for the same arguments, where
 * the libraries' pow differ in the last bit now and then.
 *
 * For a base in (0, 1] and any finite exponent it is within 0.52 ulp of
 * x^y while |y ln x| < 40, and within 0.5 + |y ln x| 2^-9 ulp beyond (the
 * proof is in power.cpp, the measurement against a quad-precision
 * reference in tests/engine/power_test.cpp). Other arguments are taken
 * as C's pow takes them.
 */
#ifndef GRADIENT_POWER_H
#define GRADIENT_POWER_H

double gradient_pow(double x, double y);

#endif
