/*
 * x^y = e^(y ln x), each step in double-double arithmetic (a value kept as
 * hi + lo, two doubles) made of IEEE additions, subtractions,
 * multiplications and divisions alone: the same bits wherever they run, as
 * long as nothing fuses or widens them (the engine is built with
 * -ffp-contract=off, never with fast-math).
 *
 * The error bound of power.h. Let u = 2^-53; relative errors below are of
 * the quantity named.
 *
 * 1. ln x, found as L = hi + lo within 2^-64. x = 2^e m with m in
 *    [sqrt(1/2), sqrt(2)], exactly; c = j/128 is the 128th nearest m, so
 *    f = m - c is exact (Sterbenz) and |f / c| <= 2^-7.49. a = fl(f / c);
 *    the rest f - c a of a rounded division is a double, found exactly
 *    from a's halves of 26 bits (their products by c's 8 bits are exact,
 *    and the first difference is a Sterbenz one), so a + b, b = fl((f -
 *    c a) / c), is f / c within u^2. ln(1 + a + b) = a + b - a^2/2 - ab +
 *    a^3 P(a), a^2 exact (Dekker's product), P's series to a^7 (what it
 *    leaves out is below 2^-78 a); every term but a and a^2/2 is below
 *    2^-14 a, so their roundings are below 2^-66 a. ln c is a table of
 *    hi + lo within u^2 (scripts/power-tables), ln 2 = ln2_hi + ln2_lo
 *    within 2^-85, e ln2_hi exact (32 bits by 11). The high parts are
 *    added by exact two-sums, the low ones in double. No two parts cancel
 *    by more than a factor of 2 (|ln x| >= 0.99 |a|, and |ln c| <= ln 2 /
 *    2 <= |e ln 2|), so each error is within 2^-65 of ln x.
 * 2. t = y ln x, found as T = hi + lo within 2^-64 |t| + 2^-104 |t|: y hi
 *    exactly (Dekker), y lo rounded.
 * 3. e^T, found as a double-double S within 2^-65.5 of itself. n is the
 *    integer nearest T.hi 64 / ln 2 as computed, k = floor(n / 64), j = n
 *    - 64 k, r = T - n ln2 / 64 with n ln2_hi / 64 exact (49 bits) and
 *    T.hi - n ln2_hi / 64 exact (Sterbenz for n != 0; for n = 0 it is
 *    T.hi), the rest within 2^-74: |r| <= 2^-7.52. e^r - 1 = r + r^2/2 +
 *    ... + r^7/5040 (what it leaves out is below 2^-75), the terms after
 *    r in double, within 2^-66.4. 2^(j/64) is a table of hi + lo within
 *    u^2; its product by r.hi is exact (Dekker), the rest rounded within
 *    2^-68. S is rounded once, to M in [0.99, 2).
 * 4. So M is within 0.5 ulp + (2^-65.5 + 2^-64 |t|) 2^53 ulp = 0.5 +
 *    2^-12.5 + |t| 2^-11 ulp of x^y / 2^k, and 2^k M is exact while it is
 *    normal; below the normals it is rounded once more (M times two
 *    powers of 2, the first exact), past the largest double it is
 *    infinite.
 */
#include "power.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct DOUBLE_DOUBLE {
  double hi, lo;
};

uint64_t bits_of(double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  return bits;
}

double double_of(uint64_t bits) {
  double x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

/* a + b exactly (Knuth's two-sum). */
DOUBLE_DOUBLE two_sum(double a, double b) {
  const double s = a + b, b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

/* a + b exactly, for |a| >= |b| (Dekker's fast two-sum). */
DOUBLE_DOUBLE fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

/* a as hi + lo of at most 26 significant bits each (Veltkamp), for |a|
 * below 2^995. */
DOUBLE_DOUBLE halves(double a) {
  const double c = 134217729.0 * a; /* 2^27 + 1 */
  const double hi = c - (c - a);
  return {hi, a - hi};
}

/* a b exactly (Dekker), for |a|, |b| below 2^995 and a product far from
 * the subnormals. */
DOUBLE_DOUBLE two_product(double a, double b) {
  const double p = a * b;
  const DOUBLE_DOUBLE x = halves(a), y = halves(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

/* ln 2 = ln2_hi + ln2_lo, ln2_hi with 32 significant bits. */
const double ln2_hi = 0x1.62e42feep-1, ln2_lo = 0x1.a39ef35793c76p-33;
const double sqrt2 = 0x1.6a09e667f3bcdp+0;

/* ln(j / 128), j from 90 to 181: scripts/power-tables */
const DOUBLE_DOUBLE log_table[] = {
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58},
    {-0x1.5d5bddf595f30p-2, 0x1.6541148cbb8a2p-56},
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},
    {-0x1.4718dc271c41bp-2, -0x1.8fb4c14c56eefp-60},
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56},
    {-0x1.314f1e1d35ce4p-2, 0x1.3d69909e5c3dcp-56},
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},
    {-0x1.1bf99635a6b95p-2, 0x1.12aeb84249223p-57},
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},
    {-0x1.07138604d5862p-2, -0x1.cdb16ed4e9138p-56},
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},
    {-0x1.e530effe71012p-3, -0x1.2276041f43042p-59},
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},
    {-0x1.bd087383bd8adp-3, -0x1.dd355f6a516d7p-60},
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},
    {-0x1.95a5adcf7017fp-3, -0x1.142c507fb7a3dp-58},
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},
    {-0x1.6f0128b756abcp-3, 0x1.8de59c21e166cp-57},
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},
    {-0x1.4913d8333b561p-3, 0x1.0d5604930f135p-58},
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},
    {-0x1.23d712a49c202p-3, 0x1.6e38161051d69p-57},
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},
    {-0x1.fe89139dbd566p-4, 0x1.ac9f4215f9393p-58},
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},
    {-0x1.b6ac88dad5b1cp-4, 0x1.0057eed1ca59fp-59},
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},
    {-0x1.700d30aeac0e1p-4, 0x1.72566212cdd05p-61},
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},
    {-0x1.2aa04a44717a5p-4, 0x1.d15d38d2fa3f7p-58},
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},
    {-0x1.ccb73cdddb2ccp-5, 0x1.e48fb0500efd4p-59},
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},
    {-0x1.466aed42de3eap-5, 0x1.cdd6f7f4a137ep-59},
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},
    {-0x1.8492528c8cabfp-6, 0x1.d192d0619fa67p-60},
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},
    {-0x1.010157588de71p-7, -0x1.46662d417ced0p-62},
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fe02a6b106789p-8, -0x1.e44b7e3711ebfp-67},
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},
    {0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60},
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},
    {0x1.39e87b9febd60p-5, -0x1.5bfa937f551bbp-59},
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},
    {0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60},
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},
    {0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60},
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},
    {0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58},
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},
    {0x1.8c345d6319b21p-4, -0x1.4a697ab3424a9p-61},
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},
    {0x1.c5e548f5bc743p-4, 0x1.5d617ef8161b1p-60},
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},
    {0x1.fec9131dbeabbp-4, -0x1.5746b9981b36cp-58},
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},
    {0x1.1b72ad52f67a0p-3, 0x1.483023472cd74p-58},
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},
    {0x1.371fc201e8f74p-3, 0x1.de6cb62af18a0p-58},
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},
    {0x1.526e5e3a1b438p-3, -0x1.746ff8a470d3ap-57},
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},
    {0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57},
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},
    {0x1.87fa06520c911p-3, -0x1.bf7fdbfa08d9ap-57},
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},
    {0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59},
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},
    {0x1.bc286742d8cd6p-3, 0x1.4fce744870f55p-58},
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},
    {0x1.d5c216b4fbb91p-3, 0x1.6e443597e4d40p-57},
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},
    {0x1.ef0adcbdc5936p-3, 0x1.48637950dc20dp-57},
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},
    {0x1.0402594b4d041p-2, -0x1.28ec217a5022dp-57},
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},
    {0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58},
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},
    {0x1.1c898c16999fbp-2, -0x1.0e5c62aff1c44p-60},
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},
    {0x1.2895a13de86a3p-2, 0x1.7ad24c13f040ep-56},
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},
    {0x1.347dd9a987d55p-2, -0x1.4dd4c580919f8p-57},
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},
    {0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56},
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},
    {0x1.4be5f957778a1p-2, -0x1.259b35b04813dp-57},
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},
    {0x1.5767717455a6cp-2, 0x1.526adb283660cp-56},
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},
    {0x1.62c82f2b9c795p-2, 0x1.7b7af915300e5p-57},
};
/* 2^(j / 64), j from 0 to 63: scripts/power-tables */
const DOUBLE_DOUBLE exp2_table[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

/* ln x for a positive finite x (step 1). */
DOUBLE_DOUBLE log_double(double x) {
  int e = 0;
  if (x < 0x1p-1022) { /* subnormal: made normal, exactly */
    x *= 0x1p54;
    e = -54;
  }
  const uint64_t bits = bits_of(x);
  e += static_cast<int>(bits >> 52) - 1023;
  double m = double_of((bits & UINT64_C(0x000FFFFFFFFFFFFF)) | UINT64_C(0x3FF0000000000000));
  if (m > sqrt2) {
    m *= 0.5;
    e += 1;
  }
  const int j = static_cast<int>(m * 128.0 + 0.5);
  const double c = j / 128.0;
  const double f = m - c;
  const double a = f / c;
  const DOUBLE_DOUBLE a_halves = halves(a);
  const double b = ((f - c * a_halves.hi) - c * a_halves.lo) / c;
  const DOUBLE_DOUBLE square = two_product(a, a);
  /* a^3 (1/3 - a/4 + a^2/5 - ... - a^4/8 + a^5/9 - a^6/10) */
  double series = -1.0 / 10;
  series = series * a + 1.0 / 9;
  series = series * a - 1.0 / 8;
  series = series * a + 1.0 / 7;
  series = series * a - 1.0 / 6;
  series = series * a + 1.0 / 5;
  series = series * a - 1.0 / 4;
  series = series * a + 1.0 / 3;
  series = series * a * square.hi;
  const DOUBLE_DOUBLE near = fast_two_sum(a, -0.5 * square.hi);
  const double small = near.lo + ((b - a * b) + (series - 0.5 * square.lo));
  const DOUBLE_DOUBLE &table = log_table[j - 90];
  const DOUBLE_DOUBLE whole = two_sum(e * ln2_hi, table.hi);
  const DOUBLE_DOUBLE sum = two_sum(whole.hi, near.hi);
  const double lo = (sum.lo + whole.lo) + ((e * ln2_lo + table.lo) + small);
  return fast_two_sum(sum.hi, lo);
}

/* 2^k for k from -1022 to 1023. */
double power_of_two(int k) { return double_of(static_cast<uint64_t>(k + 1023) << 52); }

/* e^(t.hi + t.lo) for |t.hi| <= 746 (step 3). */
double exp_double(const DOUBLE_DOUBLE &t) {
  const double shifter = 0x1.8p52, ln2_64_hi = ln2_hi / 64, ln2_64_lo = ln2_lo / 64;
  const double n_double = (t.hi * (64 / 0x1.62e42fefa39efp-1) + shifter) - shifter;
  const int n = static_cast<int>(n_double);
  const int j = n & 63, k = (n - j) / 64;
  const DOUBLE_DOUBLE r = two_sum(t.hi - n_double * ln2_64_hi, t.lo - n_double * ln2_64_lo);
  /* r^2 (1/2 + r/6 + ... + r^5/5040) */
  double q = 1.0 / 5040;
  q = q * r.hi + 1.0 / 720;
  q = q * r.hi + 1.0 / 120;
  q = q * r.hi + 1.0 / 24;
  q = q * r.hi + 1.0 / 6;
  q = q * r.hi + 1.0 / 2;
  q = q * r.hi * r.hi;
  const DOUBLE_DOUBLE &table = exp2_table[j];
  const DOUBLE_DOUBLE product = two_product(table.hi, r.hi);
  const DOUBLE_DOUBLE sum = fast_two_sum(table.hi, product.hi);
  const double m = sum.hi + (sum.lo + (product.lo + (table.hi * (r.lo + q) + table.lo * (1.0 + r.hi))));
  if (k >= -1022 && k <= 1023) return m * power_of_two(k);
  /* Past either end, in two steps: the first exact, the last rounding. */
  const int first = k / 2;
  return m * power_of_two(first) * power_of_two(k - first);
}

/* Whether y is an odd integer. */
bool odd(double y) { return std::fabs(y) < 0x1p53 && std::fmod(y, 2.0) != 0.0 && std::trunc(y) == y; }

}  // namespace

double gradient_pow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (std::isinf(y)) {
    const double size = std::fabs(x);
    if (size == 1.0) return 1.0;
    return (size < 1.0) == (y < 0.0) ? HUGE_VAL : 0.0;
  }
  if (x == 0.0 || std::isinf(x)) {
    const double size = (x == 0.0) == (y < 0.0) ? HUGE_VAL : 0.0;
    return std::signbit(x) && odd(y) ? -size : size;
  }
  if (x < 0.0) {
    if (std::trunc(y) != y) return std::nan("");
    const double size = gradient_pow(-x, y);
    return odd(y) ? -size : size;
  }
  const DOUBLE_DOUBLE ln_x = log_double(x);
  const double rough = y * ln_x.hi;
  if (rough > 746.0) return HUGE_VAL;
  if (rough < -746.0) return 0.0;
  const DOUBLE_DOUBLE product = two_product(y, ln_x.hi);
  return exp_double(fast_two_sum(product.hi, product.lo + y * ln_x.lo));
}
