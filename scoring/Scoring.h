#pragma once

#include "CatalogueModel.h"

#include <array>
#include <string>

using CResultLines = std::array<std::string, 3>;

void ComputeMaxima(const CQuestionArray& questions, CDiagnosisArray& diagnoses);
void ResetScores(CDiagnosisArray& diagnoses);
void ComputeScores(const CQuestionArray& questions, CDiagnosisArray& diagnoses);
// Percent of the maximum reached, or -1.0 for a diagnosis with maximum 0.
double DiagnosisPercent(const CDiagnosis& diagnosis);
// The diagnosis index at rank position k, or -1 when none has a positive percent there.
int RankedDiagnosis(const CDiagnosisArray& diagnoses, int k);
std::string FormatResultLine(const CDiagnosis& diagnosis);
CResultLines BuildResultLines(const CDiagnosisArray& diagnoses);
