// The bundled catalogue answered as the textbook patient of each diagnosis,
// the pairs that are easy to confuse, and atypical but realistic
// presentations: each must rank its diagnosis first.

#include "CInterview.h"
#include "Catalogue.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct CTypicalCase {
    const char* m_name;
    const char* m_diagnosis;
    std::vector<const char*> m_replies; // reply IDs, each checked once
};

const std::vector<CTypicalCase> kCases = {
    // Benigní polohové vertigo (BPPV)
    {"bppv typical", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "trigger.tilt", "hearing.normal",
      "nausea.only", "age.old", "exam.positional"}},
    {"bppv sparse", "Benigní polohové vertigo (BPPV)",
     {"course.attacks", "duration.seconds", "trigger.lying"}},
    {"bppv getting up, elderly", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "provoke.standup", "trigger.lying", "age.old",
      "hearing.normal"}},
    {"bppv after trauma, no exam", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "onset.trauma", "age.middle",
      "nausea.vomiting"}},
    {"bppv horizontal, turning", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "trigger.turn", "nausea.vomiting",
      "hearing.normal", "exam.positional"}},
    {"bppv epley", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "age.old", "exam.positional",
      "therapy.manoeuvre"}},
    {"bppv vomiting unsteady", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "sensation.unsteady", "course.attacks", "duration.seconds", "provoke.standup",
      "trigger.lying", "nausea.vomiting"}},
    {"bppv looking up only", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "trigger.tilt", "short.latency", "age.middle"}},
    {"bppv migraineur", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "migraine.history",
      "exam.positional"}},
    // Ménièrova choroba
    {"meniere typical", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "trigger.none", "hearing.fluctuating",
      "tinnitus.fluctuating", "ear.fullness", "nausea.vomiting", "age.middle", "tests.audiogram"}},
    {"meniere no fullness", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.fluctuating", "tinnitus.fluctuating",
      "nausea.vomiting"}},
    {"meniere early, hearing not noticed", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "trigger.none", "tinnitus.fluctuating", "ear.fullness",
      "nausea.vomiting"}},
    {"meniere classic", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.fluctuating", "tinnitus.fluctuating",
      "ear.fullness", "tests.audiogram", "age.middle"}},
    {"meniere tumarkin", "Ménièrova choroba",
     {"course.attacks", "duration.seconds", "hearing.fluctuating", "tinnitus.fluctuating", "ear.fullness",
      "age.middle"}},
    {"meniere long attacks vomiting", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.days", "trigger.none", "hearing.fluctuating",
      "tinnitus.fluctuating", "nausea.vomiting"}},
    {"meniere with migraine", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.fluctuating", "tinnitus.fluctuating",
      "ear.fullness", "migraine.history"}},
    // Vestibulární migréna
    {"vm typical", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.hours", "trigger.none", "migraine.history", "attack.headache",
      "attack.photophobia", "hearing.normal", "age.young"}},
    {"vm minutes, visual", "Vestibulární migréna",
     {"course.attacks", "duration.minutes", "provoke.visual", "migraine.history", "attack.photophobia",
      "age.young", "nausea.only"}},
    {"vm positional", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.hours", "trigger.lying", "migraine.history", "attack.headache",
      "hearing.normal"}},
    {"vm days long", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.days", "migraine.history", "attack.headache",
      "attack.photophobia", "nausea.vomiting"}},
    {"vm with fullness", "Vestibulární migréna",
     {"course.attacks", "duration.hours", "ear.fullness", "migraine.history", "attack.photophobia", "attack.aura",
      "worse.stress"}},
    {"vm hours to days", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.days", "migraine.history", "migraine.motion",
      "attack.photophobia", "hearing.normal", "age.young"}},
    {"vm no headache", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.minutes", "migraine.history", "attack.photophobia",
      "hearing.normal"}},
    {"vm with tinnitus", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.hours", "tinnitus.fluctuating", "migraine.history",
      "attack.headache", "attack.aura", "age.young"}},
    {"vm rocking chronic-ish", "Vestibulární migréna",
     {"sensation.rocking", "course.attacks", "duration.hours", "provoke.visual", "worse.headmove",
      "migraine.history", "attack.headache", "worse.stress"}},
    // Vestibulární neuronitida
    {"vn typical", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "trigger.none", "worse.headmove", "onset.viral",
      "hearing.normal", "nausea.vomiting", "neuro.none", "exam.peripheral"}},
    {"vn sparse", "Vestibulární neuronitida",
     {"course.acute", "duration.days", "nausea.vomiting", "exam.peripheral"}},
    {"vn elderly hypertensive", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "hearing.normal", "neuro.none",
      "vascular.risk", "age.old", "exam.peripheral"}},
    {"vn unsteady", "Vestibulární neuronitida",
     {"sensation.spin", "sensation.unsteady", "course.acute", "duration.days", "nausea.vomiting", "hearing.normal",
      "exam.peripheral", "oscillopsia.rest", "age.middle"}},
    {"vn young flu", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "onset.viral", "nausea.vomiting", "worse.headmove",
      "age.young"}},
    // Vertebrobazilární CMP / TIA
    {"stroke pica dysarthria", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "neuro.bulbar", "neuro.stance",
      "vascular.risk", "age.old"}},
    {"stroke isolated vertigo hints", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "neuro.stance", "vascular.risk",
      "age.old", "exam.central"}},
    {"stroke AICA hearing loss", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "hearing.sudden", "nausea.vomiting", "neuro.limbs",
      "vascular.risk", "vascular.stroke", "age.old"}},
    {"tia recurrent minutes", "Vertebrobazilární CMP / TIA",
     {"sensation.unsteady", "course.attacks", "duration.minutes", "trigger.none", "neuro.bulbar", "vascular.risk",
      "vascular.stroke", "age.old"}},
    {"dissection young neck pain", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "vascular.neck", "neuro.limbs", "nausea.vomiting",
      "age.young"}},
    {"stroke cerebellar", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "neuro.stance", "vascular.risk",
      "age.old", "exam.central"}},
    {"stroke wallenberg", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "neuro.bulbar", "neuro.limbs",
      "vascular.risk"}},
    {"tia af dysarthria", "Vertebrobazilární CMP / TIA",
     {"course.attacks", "duration.minutes", "neuro.bulbar", "vascular.stroke", "age.old"}},
    {"stroke mri only", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "hearing.normal", "tests.mri_stroke",
      "vascular.risk", "age.old"}},
    // Vestibulární paroxysmie
    {"vp typical", "Vestibulární paroxysmie",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.none", "trigger.turn", "short.stereotyped",
      "hearing.normal", "age.middle"}},
    {"vp with cbz", "Vestibulární paroxysmie",
     {"course.attacks", "duration.seconds", "trigger.none", "short.stereotyped", "therapy.carbamazepine"}},
    {"vp ear symptoms", "Vestibulární paroxysmie",
     {"sensation.spin", "course.attacks", "duration.seconds", "short.stereotyped", "short.ear",
      "tinnitus.fluctuating"}},
    {"vp neurovascular cbz", "Vestibulární paroxysmie",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.turn", "short.stereotyped",
      "therapy.carbamazepine", "age.middle"}},
    {"vp spont seconds", "Vestibulární paroxysmie",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.none", "hearing.normal"}},
    // Posturálně-percepční závrať (PPPD)
    {"pppd typical", "Posturálně-percepční závrať (PPPD)",
     {"sensation.rocking", "sensation.unsteady", "course.chronic", "provoke.visual", "worse.upright",
      "onset.event", "history.anxiety", "hearing.normal", "nausea.none"}},
    {"pppd after bppv", "Posturálně-percepční závrať (PPPD)",
     {"sensation.rocking", "course.chronic", "provoke.visual", "worse.headmove", "onset.event", "age.middle"}},
    {"pppd after vn", "Posturálně-percepční závrať (PPPD)",
     {"sensation.rocking", "course.chronic", "provoke.visual", "worse.upright", "onset.event", "history.anxiety"}},
    {"pppd sparse", "Posturálně-percepční závrať (PPPD)",
     {"sensation.unsteady", "course.chronic", "provoke.visual"}},
    {"pppd ssri", "Posturálně-percepční závrať (PPPD)",
     {"sensation.rocking", "course.chronic", "worse.headmove", "onset.event", "therapy.ssri", "age.middle",
      "hearing.normal"}},
    // Bilaterální vestibulopatie
    {"bvp typical", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "worse.upright", "oscillopsia.walking",
      "exam.bilateral", "age.old", "nausea.none"}},
    {"bvp gentamicin", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "oscillopsia.walking", "history.ototoxic"}},
    {"bvp sparse", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "worse.headmove"}},
    {"bvp gentamicin sepsis", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "oscillopsia.walking", "worse.dark", "history.ototoxic", "age.old"}},
    {"bvp canvas", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "exam.bilateral", "history.neuro", "age.old"}},
    {"bvp only oscillopsia", "Bilaterální vestibulopatie",
     {"course.chronic", "oscillopsia.walking", "worse.headmove"}},
    // Dehiscence horního kanálku (SCD)
    {"scd typical", "Dehiscence horního kanálku (SCD)",
     {"course.attacks", "duration.seconds", "provoke.sound", "provoke.pressure", "ear.autophony", "ear.fullness",
      "tinnitus.pulsatile"}},
    {"scd ct only sound", "Dehiscence horního kanálku (SCD)",
     {"provoke.sound", "ear.bodysounds", "tests.ct"}},
    {"scd pressure oscillopsia", "Dehiscence horního kanálku (SCD)",
     {"sensation.spin", "course.attacks", "provoke.pressure", "oscillopsia.sound", "ear.autophony"}},
    {"scd ct", "Dehiscence horního kanálku (SCD)",
     {"ear.autophony", "ear.bodysounds", "provoke.sound", "tinnitus.pulsatile", "tests.ct"}},
    {"scd no ct", "Dehiscence horního kanálku (SCD)",
     {"course.attacks", "provoke.pressure", "provoke.sound", "ear.fullness", "age.middle"}},
    {"scd conductive hl", "Dehiscence horního kanálku (SCD)",
     {"ear.autophony", "ear.fullness", "provoke.pressure"}},
    // Ortostatická závrať
    {"ort typical", "Ortostatická závrať",
     {"sensation.faint", "course.attacks", "duration.minutes", "provoke.standup", "orthostatic.relief",
      "orthostatic.presyncope", "history.antihypertensive", "age.old"}},
    {"ort with bp", "Ortostatická závrať",
     {"sensation.faint", "provoke.standup", "orthostatic.pressure", "age.old"}},
    {"ort seconds", "Ortostatická závrať",
     {"sensation.unsteady", "course.attacks", "duration.seconds", "provoke.standup", "orthostatic.relief",
      "nausea.none"}},
    {"ort elderly bp", "Ortostatická závrať",
     {"sensation.faint", "sensation.unsteady", "provoke.standup", "orthostatic.pressure",
      "history.antihypertensive", "age.old"}},
    {"ort pots young", "Ortostatická závrať",
     {"sensation.faint", "course.attacks", "duration.minutes", "provoke.standup", "orthostatic.presyncope",
      "orthostatic.relief", "age.young"}},
    {"ort spinning", "Ortostatická závrať",
     {"sensation.spin", "course.attacks", "duration.seconds", "provoke.standup", "orthostatic.relief", "age.old"}},
    // Labyrintitida / náhlá hluchota
    {"lab typical", "Labyrintitida / náhlá hluchota",
     {"sensation.spin", "course.acute", "duration.days", "hearing.sudden", "tinnitus.sudden", "nausea.vomiting",
      "onset.viral", "exam.peripheral"}},
    {"lab otitis", "Labyrintitida / náhlá hluchota",
     {"sensation.spin", "course.acute", "duration.days", "hearing.sudden", "ear.pain", "onset.otitis",
      "nausea.vomiting"}},
    {"sudden deafness vertigo", "Labyrintitida / náhlá hluchota",
     {"sensation.spin", "hearing.sudden", "tinnitus.sudden", "ear.fullness", "duration.days"}},
    {"lab uri", "Labyrintitida / náhlá hluchota",
     {"sensation.spin", "course.acute", "hearing.sudden", "tinnitus.sudden", "onset.viral", "nausea.vomiting"}},
    {"lab sparse", "Labyrintitida / náhlá hluchota",
     {"hearing.sudden", "sensation.spin", "nausea.vomiting"}},
    // Vestibulární schwannom (neurinom)
    {"vs typical", "Vestibulární schwannom (neurinom)",
     {"sensation.unsteady", "course.chronic", "hearing.slow", "tinnitus.constant", "age.middle"}},
    {"vs with mri", "Vestibulární schwannom (neurinom)",
     {"sensation.unsteady", "course.chronic", "hearing.slow", "tinnitus.constant", "tests.mri_vs"}},
    {"vs episodic vertigo", "Vestibulární schwannom (neurinom)",
     {"sensation.spin", "course.attacks", "hearing.slow", "tinnitus.constant", "age.middle"}},
    {"vs progressive", "Vestibulární schwannom (neurinom)",
     {"hearing.slow", "tinnitus.constant", "sensation.unsteady", "course.chronic", "tests.mri_vs", "age.middle"}},
    {"vs sudden hl mri", "Vestibulární schwannom (neurinom)",
     {"hearing.sudden", "tinnitus.constant", "sensation.unsteady", "tests.mri_vs"}},
    {"vs no mri", "Vestibulární schwannom (neurinom)",
     {"hearing.slow", "tinnitus.constant", "sensation.unsteady"}},
};

// Question and reply index of the reply with the given ID.
std::pair<int, int> FindReply(const CQuestionArray& questions, const std::string& id)
{
    for (int q = 0; q < questions.GetCount(); ++q) {
        const CReplyArray& replies = questions.GetAt(q).m_replies;
        for (int r = 0; r < replies.GetCount(); ++r) {
            if (replies.GetAt(r).m_id == id)
                return {q, r};
        }
    }
    return {-1, -1};
}

void CheckReply(CInterview& interview, const std::string& id)
{
    const auto [question, reply] = FindReply(interview.m_questions, id);
    ASSERT_GE(question, 0) << "no reply " << id;
    while (interview.m_current < question)
        interview.NextQuestion();
    while (interview.m_current > question)
        interview.PreviousQuestion();
    interview.ClickBox(reply, true);
    ASSERT_TRUE(interview.m_boxes[static_cast<std::size_t>(reply)].m_checked) << id;
}

TEST(BundledCatalogue, TypicalCasesRankTheirDiagnosisFirst)
{
    CMessageRecorder recorder;
    CCatalogue catalogue;
    catalogue.LoadCatalogue(KELVORA_BUNDLED_CATALOGUE);
    ASSERT_TRUE(recorder.m_messages.empty());
    CInterview interview(catalogue.m_questions, catalogue.m_diagnoses);
    interview.Start();

    for (const CTypicalCase& typical : kCases) {
        SCOPED_TRACE(typical.m_name);
        interview.NewInterview();
        for (const char* id : typical.m_replies)
            CheckReply(interview, id);
        const std::string expected = std::string(typical.m_diagnosis) + " [";
        EXPECT_EQ(interview.m_resultLines[0].substr(0, expected.size()), expected)
            << interview.m_resultLines[0] << " / " << interview.m_resultLines[1] << " / "
            << interview.m_resultLines[2];
    }
}

} // namespace
