/*
 * The measurement core: plain structures and C-callable entry points of the
 * floating-point (MT_) and fixed-point (MTI_) variants.
 *
 * The core allocates nothing. A caller sizes two memory blocks, lends them in
 * a two-entry memory table, and the core places its handle and its copy of the
 * calibration block in block 0 and its work buffers in block 1. Every entry
 * point returns 0 for success and a negative MT_ERR_* code otherwise.
 */
#ifndef TAVIX_ALGORITHM_MTLIB_H
#define TAVIX_ALGORITHM_MTLIB_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ---------------------------------------------------- */
enum {
    MT_OK = 0,
    MT_ERR_SIZE = -2,            /* width/height below 32 (or above 65535), bad map flag */
    MT_ERR_NULL_BASE = -3,
    MT_ERR_ALIGNMENT = -4,
    MT_ERR_TOO_SMALL = -5,
    MT_ERR_SIZE_MULTIPLE = -6,
    MT_ERR_BASE_ALIGN = -7,
    MT_ERR_MODE = -14,
    MT_ERR_KEY = -18,
    MT_ERR_RANGE = -19,
    MT_ERR_NULL = -21,
    MT_ERR_TOO_LARGE = -22,
    MT_ST_ABOVE_MAX = -300,
    MT_ST_BELOW_MIN = -301,
    MT_ERR_SENSOR_TYPE = -302,
    MT_ERR_CALIB_VERSION = -303,
    MT_ERR_ATM_TRSMIT = -305,
    MT_ERR_COMP = -306,
    MT_ERR_BASE_GRAY = -307,
    MT_ERR_ZERO_SET = -308,
    MT_ERR_RESPONSE = -309
};

/* ---- Memory table ---------------------------------------------------- */
typedef struct _MEM_TAB {
    void* base;          /* block address, a multiple of 128 */
    uint32_t size;       /* bytes, a multiple of 128 */
    uint32_t alignment;  /* always 128 */
    uint32_t reserved;   /* neither side reads it */
    uint32_t attribute;  /* 1 handle block, 0 work block */
} _MEM_TAB;

typedef struct MT_CREATE_PARAM {
    uint32_t width;
    uint32_t height;
    uint32_t fsMapMemFlag; /* 1 reserves the per-pixel factor map */
} MT_CREATE_PARAM;

typedef struct MTI_CREATE_PARAM {
    uint32_t width;
    uint32_t height;
} MTI_CREATE_PARAM;

typedef struct MT_CONFIG_ITEM {
    uint32_t key;
    int32_t value;
} MT_CONFIG_ITEM;

/* ---- Point records --------------------------------------------------- */
typedef struct MT_POINT {
    int32_t status;         /* per-point status: 0, -19, -300, -301 */
    uint32_t gray;          /* input of mode 0, output of mode 1 */
    uint8_t reserved[8];    /* written as 0, never read */
    float temperature;      /* degC */
    float emiss;            /* 0.005 .. 1.0 */
    float refTemp;          /* degC */
    float distance;         /* m */
    int32_t intTemperature; /* 1/10000 degC */
} MT_POINT;

typedef struct MTI_POINT {
    int32_t status;
    uint32_t gray;
    uint8_t reserved[8];
    int32_t temperature;   /* mode 1 input 1/256 degC, mode 0 output 1/64 degC */
    uint16_t emiss;        /* 8192 as 1.0 on entry, per mille after */
    uint8_t reserved2[2];
    int32_t refTemp;       /* 1/8192 degC on entry, milli-degC after */
    uint32_t distance;     /* 1/8192 m on entry, mm after */
} MTI_POINT;

/* ---- Environment records --------------------------------------------- */
typedef struct MT_ENV_PARAM {
    float atmTemp;        /* degC */
    float humidity;       /* fraction 0..1 */
    float distance;       /* km */
    float altitude;       /* km */
    float visibility;     /* km */
    float atmTrsmit;      /* fraction */
    float shortDistCoeff; /* per km */
    float longDistCoeff0; /* per km */
    float longDistCoeff1; /* per km^2 */
} MT_ENV_PARAM;

typedef struct MTI_ENV_PARAM {
    int32_t atmTemp;     /* 1/50 degC */
    uint16_t humidity;   /* whole percent */
    uint16_t reserved0;
    uint32_t distance;   /* cm */
    int32_t altitude;    /* m, raw key value */
    int32_t visibility;  /* m, raw key value */
    uint16_t atmTrsmit;  /* Q14 */
    uint16_t reserved1;
} MTI_ENV_PARAM;

/* ---- Lens calibration values ----------------------------------------- */
typedef struct MT_LENS_CALIB_PARAM {
    int32_t ratio[4];  /* lens transmittance ratio x 100000 */
    uint32_t gray[4];  /* gray values, at most 16383 */
} MT_LENS_CALIB_PARAM;

/* ---- Calibration block ----------------------------------------------- */
/* A byte image of 14336 bytes; fields are read at their offsets (see
 * algorithm/CalibLayout.h), since the layouts overlap. */
#define MT_CALIB_SIZE 14336
typedef struct MT_CALIB_PARAM {
    uint32_t version;
    uint32_t length;
    uint8_t bytes[MT_CALIB_SIZE - 8];
} MT_CALIB_PARAM;

/* ---- Size-of-source-effect frame record ------------------------------ */
typedef struct MT_SSE_FRAME {
    void* reserved0;          /* 0: external labelling only */
    const uint16_t* frame;    /* 8: width x height grays, row-major */
    void* reserved16;         /* 16 */
    void* workBuffer;         /* 24: external labelling only */
    void* reserved32;         /* 32 */
    void* reserved40;         /* 40 */
    float one;                /* 48: written as 1.0 by the caller */
    float two;                /* 52: written as 2.0 by the caller */
    uint32_t reserved56;      /* 56 */
    uint16_t targetGray;      /* 60: reference gray of the point mode */
    uint16_t reserved62;
    uint16_t mtPointX;        /* 64 */
    uint16_t reserved66;
    uint16_t mtPointY;        /* 68 */
    uint8_t reserved70[130];  /* 70 .. 199 */
    float preObjDiameter;     /* 200 */
    float diameter204;        /* 204: written as 65535.0 */
    float diameter208;        /* 208: written as 65535.0 */
    float diameter212;        /* 212: written as 65535.0 */
} MT_SSE_FRAME;

/* ---- Floating-point handle ------------------------------------------- */
/* Fields that the calculators touch directly sit at fixed offsets (asserted
 * below); the others fill the gaps. Everything lies in the first 928 bytes of
 * block 0; the calibration area follows at block 0 + 1024. */
typedef struct MT_HANDLE {
    uint8_t autoGainState;      /* 0 */
    uint8_t lensType;           /* 1 */
    uint8_t cfgParam33;         /* 2 */
    uint8_t debugLevel;         /* 3 */
    uint8_t cavOptTempFlag;     /* 4 */
    uint8_t pad5;
    uint16_t width;             /* 6 */
    uint16_t height;            /* 8 */
    uint16_t pad10;
    uint32_t calibVersionMax;   /* 12 */
    uint32_t cfgParam14;
    uint32_t frameRate;
    uint32_t cfgParam30;
    uint32_t sensorType;        /* 28 */
    int32_t hepDiffGray;
    int32_t zeroSetDiffGray;
    int32_t optDiffGray;
    uint32_t calibBaseGray;
    int32_t curBaseGray;        /* 48 */
    int32_t minimumGray;
    uint32_t nGainLevel;
    float baseTemp;             /* 60 */
    float cavAtmDiff;
    float emiss;
    float refTemp;
    float curOptTrnsmit;
    float curOptTemp;
    float cavOptTempOffset;
    float rspnsRate1;           /* 88 */
    float rspnsRate2;
    float R;                    /* 96 */
    float B;
    float O;
    float F;
    float zeroSetCoeff;         /* 112 */
    float sensorTemp1;          /* 116 */
    float sensorTemp2;
    float curCavTemp;
    float sensorTemp4;
    float sensorTemp5;
    uint32_t pointX;            /* 136 */
    uint32_t pointY;
    float refTargetTemp;        /* 144 */
    float refTargetEmiss;
    float refTargetDistance;
    uint16_t refTargetGray;     /* 156 */
    uint8_t baseGrayMode;       /* 158 */
    uint8_t cfgParam38;
    uint8_t pDtCompFlag;        /* 160 */
    uint8_t cfgParam39;
    uint8_t cfgParam48;
    uint8_t cfgParam52;
    uint8_t cfgParam53;
    uint8_t cfgParam54;
    uint8_t intTempInputFlag;   /* 166 */
    uint8_t cfgParam62;
    float cfgParam40;           /* 168 */
    float cfgParam43;
    float cfgParam44;
    uint32_t cfgParam41;
    float cfgParam42;
    float cfgParam50;
    float cfgParam49;
    float cfgParam51;
    uint16_t bkgGray;           /* 200 */
    uint16_t pad202;
    uint32_t highTempCalibFlag; /* 204 */
    MT_ENV_PARAM envParam;      /* 208 .. 243 */
    uint8_t gain;               /* 244 */
    uint8_t rangeIndex;         /* 245 */
    uint8_t frameFlag1;
    uint8_t frameFlag2;
    uint32_t fsMapMemFlag;      /* 248 */
    int32_t LensdiffGray;
    float lensTrsmit;
    uint32_t thermalShock_startFlag; /* 260 */
    int32_t thermalShockDiffGray;
    uint16_t ssePointX;         /* 268 */
    uint16_t ssePointY;
    float ssePreObjDiameter;    /* 272 */
    uint32_t pad276;
    void* iveCallback;          /* 280: no routine sets it */
    uint16_t addLineWord8;      /* 288: additional-line words kept as sent */
    uint16_t addLineWord9;
    uint32_t addLineWord11;     /* 292 */
    uint32_t addLineWord12;     /* 296 */
    uint32_t stateEpoch;        /* 300: bumped by every key set, calibration install and lines decoding */
    uint16_t createWidth;       /* 304: frame size the work buffers were laid out for */
    uint16_t createHeight;      /* 306 */
    uint8_t spare308[12];       /* 308 .. 319 */
    MT_CALIB_PARAM* calibParam; /* 320 */
    void* reservedWork0;        /* 328 */
    void* reservedWork1;
    uint32_t* bkgHist;
    uint32_t* bkgHistCum;
    uint8_t* targetMask;
    uint8_t* sseTable0;
    uint32_t* sseTable1;
    uint16_t* sseTable2;
    uint32_t* sseTable3;        /* 392 */
    MT_LENS_CALIB_PARAM* lensCalibArea; /* 400 */
    uint8_t spare408[11];       /* 408 .. 418 */
    uint8_t sseCompFlag;        /* 419 */
    uint8_t iveCCLFlag;         /* 420 */
    uint8_t fsMapFlag;          /* 421 */
    uint8_t livBodyFlag;        /* 422 */
    uint8_t pad423;
    uint64_t pad424;
    float* fsMap;               /* 432 */
    uint8_t spare440[40];       /* 440 .. 479 */
    MT_SSE_FRAME sseFrame;      /* 480 .. 695 */
    uint32_t radFitSegments;    /* 696: segment count of the radiance fits cached in reservedWork0, 0 none */
    uint32_t radFitLamda1;      /* 700: bit pattern of the lamda1 the cached fits belong to */
    uint32_t radFitLamda2;      /* 704: bit pattern of the lamda2 the cached fits belong to */
    uint8_t spare708[172];      /* 708 .. 879: room for derived state */
    int32_t* interParam;        /* 880: baseGray, reviseRate1, reviseRate2, unused */
    uint8_t spare888[40];       /* 888 .. 927 */
} MT_HANDLE;

/* ---- Fixed-point handle ---------------------------------------------- */
/* Fields lie in the first 496 bytes of block 0; the calibration area follows
 * at block 0 + 512. */
typedef struct MTI_HANDLE {
    uint8_t autoGainState;      /* 0 */
    uint8_t lensType;
    uint8_t debugLevel;
    uint8_t cavOptTempFlag;
    uint8_t gain;               /* 4 */
    uint8_t rangeIndex;
    uint8_t frameFlag1;
    uint8_t frameFlag2;
    uint16_t width;             /* 8 */
    uint16_t height;            /* 10 */
    uint32_t cfgParam14;        /* 12 */
    uint32_t calibVersionMax;   /* 16 */
    uint32_t frameRate;
    uint32_t cfgParam30;
    uint32_t sensorType;        /* 28 */
    int32_t hepDiffGray;
    int32_t zeroSetDiffGray;
    int32_t optDiffGray;
    uint32_t calibBaseGray;
    uint32_t nGainLevel;        /* 48 */
    int32_t curBaseGray;
    int32_t minimumGray;
    int32_t baseTemp;           /* 60: 1/50 degC */
    int32_t cavAtmDiff;         /* 1/50 degC */
    uint16_t emiss;             /* 68: per mille */
    uint16_t cavOptTempOffset;  /* milli-degC */
    int32_t refTemp;            /* 72: milli-degC */
    uint32_t curOptTrnsmit;     /* per mille */
    int32_t curOptTemp;         /* milli-degC */
    uint32_t pad84;
    int64_t rspnsRate1;         /* 88: Q32 */
    int64_t rspnsRate2;         /* Q32 */
    int32_t R;                  /* 104: 256 as 1 gray */
    int32_t B;                  /* 16384 as 1 kelvin */
    int32_t O;                  /* 256 as 1 gray */
    int32_t F;                  /* 256 as 1 */
    int32_t zeroSetCoeff;       /* 120 */
    MTI_ENV_PARAM envParam;     /* 124 .. 147 */
    int32_t sensorTemp1;        /* 148: 1/50 degC */
    int32_t sensorTemp2;
    int32_t curCavTemp;
    int32_t sensorTemp4;
    int32_t sensorTemp5;
    uint32_t pointX;            /* 168 */
    uint32_t pointY;
    uint32_t refTargetTemp;     /* 176: 1/64 degC */
    uint32_t refTargetDistance; /* mm */
    uint16_t refTargetGray;     /* 184 */
    uint16_t refTargetEmiss;    /* per mille */
    uint8_t baseGrayMode;       /* 188 */
    uint8_t cfgParam38;
    uint8_t pDtCompFlag;
    uint8_t cfgParam48;
    uint8_t cfgParam52;         /* 192 */
    uint8_t distempCompFlag;
    int16_t cfgParam49;         /* 194 */
    int16_t cfgParam51;         /* 196 */
    uint16_t pad198;
    int32_t cfgParam50;         /* 200 */
    uint32_t pad204;
    int64_t distempCompk;       /* 208 */
    int64_t distempCompb;
    int64_t distempCompkInv;
    int64_t distempCompbInv;
    uint16_t addLineWord8;      /* 240: additional-line words kept as sent */
    uint16_t addLineWord9;
    uint32_t addLineWord11;     /* 244 */
    uint32_t addLineWord12;     /* 248 */
    uint32_t stateEpoch;        /* 252: bumped by every key set, calibration install and lines decoding */
    uint16_t createWidth;       /* 256: frame size at create */
    uint16_t createHeight;      /* 258 */
    uint8_t processMemoHead[32]; /* 260 .. 291: point-process memo, validity and point transmittance */
    uint8_t spare292[20];       /* 292 .. 311 */
    MT_CALIB_PARAM* calibParam; /* 312 */
    int64_t emissTrsmit;        /* 320: emissivity x transmittance of the current point, Q14 */
    int64_t bbEmiss;            /* 328: 0.97 in Q12 */
    int64_t paramTmp0;          /* 336: part of the balance independent of the blackbody, Q12 K^4 */
    int32_t paramTmpInv;        /* 344: 1 / (emissivity x transmittance), Q12 */
    uint32_t pad348;
    uint8_t processMemoState[144]; /* 352 .. 495: point-process memo, the handle inputs it was made for */
} MTI_HANDLE;

/* ---- Entry points: handles ------------------------------------------- */
int32_t MT_GetMemSize(const MT_CREATE_PARAM* param, _MEM_TAB* table);
int32_t MT_Create(const MT_CREATE_PARAM* param, _MEM_TAB* table, void** handle);
int32_t MTI_Create(const MTI_CREATE_PARAM* param, _MEM_TAB* table, void** handle);
int32_t MT_CloneHandle(void* dst, const void* src);
int32_t MTI_CloneHandle(void* dst, const void* src);

/* ---- Entry points: configuration ------------------------------------- */
int32_t MT_CheckConfig(void* handle, const MT_CONFIG_ITEM* item);
int32_t MT_SetConfig(void* handle, const MT_CONFIG_ITEM* item);
int32_t MT_GetConfig(MT_CONFIG_ITEM* item, void* handle);
int32_t MTI_CheckConfig(void* handle, const MT_CONFIG_ITEM* item);
int32_t MTI_SetConfig(void* handle, const MT_CONFIG_ITEM* item);
int32_t MTI_GetConfig(MT_CONFIG_ITEM* item, void* handle);

/* ---- Entry points: calibration --------------------------------------- */
int32_t MT_SetCalibParam(void* handle, const void* calib);
int32_t MT_SetLensCalibParam(void* handle, const MT_LENS_CALIB_PARAM* lens);
int32_t MT_GetVersion(void* handle, char* buffer);
int32_t MTI_GetVersion(void* handle, char* buffer);

/* ---- Entry points: frames and points --------------------------------- */
int32_t MT_SetAdditionalLines(void* handle, const void* lines);
int32_t MTI_SetAdditionalLines(void* handle, const void* lines);
int32_t MT_Process(void* handle, int32_t mode, MT_POINT* point);
int32_t MT_Process_OL(void* handle, int32_t mode, MT_POINT* point);
int32_t MTI_Process(void* handle, int32_t mode, MTI_POINT* point);

/* ---- Entry points: size-of-source-effect target sizing --------------- */
int32_t MT_TargetSizeCal(void* handle);
int32_t MT_SSECompParamCal(void* handle, uint8_t unused, float* factor);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(_MEM_TAB) == 24, "memory table entry layout");
static_assert(offsetof(_MEM_TAB, size) == 8 && offsetof(_MEM_TAB, attribute) == 20, "memory table entry layout");
static_assert(sizeof(MT_CREATE_PARAM) == 12, "create parameter layout");
static_assert(sizeof(MTI_CREATE_PARAM) == 8, "create parameter layout");
static_assert(sizeof(MT_CONFIG_ITEM) == 8, "config item layout");
static_assert(sizeof(MT_POINT) == 36 && offsetof(MT_POINT, temperature) == 16 &&
                  offsetof(MT_POINT, intTemperature) == 32, "point layout");
static_assert(sizeof(MTI_POINT) == 32 && offsetof(MTI_POINT, emiss) == 20 &&
                  offsetof(MTI_POINT, refTemp) == 24 && offsetof(MTI_POINT, distance) == 28, "point layout");
static_assert(sizeof(MT_ENV_PARAM) == 36, "environment record layout");
static_assert(sizeof(MT_LENS_CALIB_PARAM) == 32, "lens calibration layout");
static_assert(sizeof(MT_CALIB_PARAM) == MT_CALIB_SIZE, "calibration block size");
static_assert(sizeof(MT_SSE_FRAME) == 216, "frame record layout");
static_assert(offsetof(MT_SSE_FRAME, frame) == 8 && offsetof(MT_SSE_FRAME, workBuffer) == 24 &&
                  offsetof(MT_SSE_FRAME, one) == 48 && offsetof(MT_SSE_FRAME, targetGray) == 60 &&
                  offsetof(MT_SSE_FRAME, mtPointX) == 64 && offsetof(MT_SSE_FRAME, mtPointY) == 68 &&
                  offsetof(MT_SSE_FRAME, preObjDiameter) == 200 && offsetof(MT_SSE_FRAME, diameter212) == 212,
              "frame record layout");
static_assert(offsetof(MT_HANDLE, lensType) == 1 && offsetof(MT_HANDLE, debugLevel) == 3 &&
                  offsetof(MT_HANDLE, width) == 6 && offsetof(MT_HANDLE, envParam) == 208 &&
                  offsetof(MT_HANDLE, rangeIndex) == 245 && offsetof(MT_HANDLE, calibParam) == 320 &&
                  offsetof(MT_HANDLE, sseCompFlag) == 419 && offsetof(MT_HANDLE, livBodyFlag) == 422 &&
                  offsetof(MT_HANDLE, fsMap) == 432 && offsetof(MT_HANDLE, sseFrame) == 480 &&
                  offsetof(MT_HANDLE, interParam) == 880,
              "fields the calculators touch directly");
static_assert(sizeof(MT_HANDLE) <= 928, "float handle must fit its 928 bytes");
static_assert(offsetof(MTI_HANDLE, width) == 8 && offsetof(MTI_HANDLE, calibVersionMax) == 16 &&
                  offsetof(MTI_HANDLE, calibParam) == 312,
              "fields the fixed-point adapter touches directly");
static_assert(sizeof(MTI_HANDLE) <= 496, "fixed handle must fit its 496 bytes");
#endif

#endif /* TAVIX_ALGORITHM_MTLIB_H */
