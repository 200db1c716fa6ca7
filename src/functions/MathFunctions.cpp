// Math functions over one or two numbers: members and destructors.
#include "functions/MathFunctions.h"

AbsFunction::~AbsFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(AbsFunction)

ArcCosFunction::~ArcCosFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(ArcCosFunction)

AnnuityFunction::~AnnuityFunction() {
  delete rate;
  delete periods;
}

XK_FUNCTION_NOT_BUILT(AnnuityFunction)

ArcSinFunction::~ArcSinFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(ArcSinFunction)

ArcTanFunction::~ArcTanFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(ArcTanFunction)

ArcTan2Function::~ArcTan2Function() {
  delete y;
  delete x;
}

XK_FUNCTION_NOT_BUILT(ArcTan2Function)

CompoundFunction::~CompoundFunction() {
  delete rate;
  delete periods;
}

XK_FUNCTION_NOT_BUILT(CompoundFunction)

CosFunction::~CosFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(CosFunction)

ExpFunction::~ExpFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(ExpFunction)

ExpMinusOneFunction::~ExpMinusOneFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(ExpMinusOneFunction)

PowerOfBaseFunction::~PowerOfBaseFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(PowerOfBaseFunction)

PowerOfTwoFunction::~PowerOfTwoFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(PowerOfTwoFunction)

LnFunction::~LnFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(LnFunction)

LnOnePlusFunction::~LnOnePlusFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(LnOnePlusFunction)

LogOfBaseFunction::~LogOfBaseFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(LogOfBaseFunction)

LogOfTwoFunction::~LogOfTwoFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(LogOfTwoFunction)

SinFunction::~SinFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(SinFunction)

SqrtFunction::~SqrtFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(SqrtFunction)

TanFunction::~TanFunction() {
  delete argument;
}

XK_FUNCTION_NOT_BUILT(TanFunction)
