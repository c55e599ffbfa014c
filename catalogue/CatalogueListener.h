#pragma once

#include <string>

// What the loader leaves out of the model. The questionnaire skips silently;
// an authoring tool listens to tell the author why.
enum class CatalogueSkip {
    DiagnosisWithoutText,
    QuestionWithoutText,
    ReplyWithoutText,
    TypeWithoutTextOrWeight,
    TypeNamingNoDiagnosis,
    ReplyWithoutWeight,
    QuestionWithoutReply,
    ReplyBeyondFourth,
};

class ICatalogueListener {
public:
    virtual ~ICatalogueListener() = default;
    // line: where the skipped element starts in the file; detail: its name or text.
    virtual void OnSkipped(CatalogueSkip what, int line, const std::string& detail) = 0;
};
