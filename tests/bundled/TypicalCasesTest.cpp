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
    // The confusable pairs are the "typical" cases of BPPV and vestibular paroxysmia,
    // Ménière's disease and vestibular migraine, neuritis and stroke (also "isolated
    // vertigo" and "elderly hypertensive"), PPPD and bilateral vestibulopathy.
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
    {"bppv unsteady elderly no spin", "Benigní polohové vertigo (BPPV)",
     {"sensation.unsteady", "course.attacks", "duration.seconds", "trigger.lying", "age.old"}},
    {"bppv noisy", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "sensation.unsteady", "course.attacks", "duration.seconds", "trigger.lying",
      "worse.headmove", "nausea.vomiting", "age.middle", "history.anxiety"}},
    {"bppv young post-trauma", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.tilt", "trigger.lying", "onset.trauma",
      "age.young"}},
    {"bppv bending forward only", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.tilt", "hearing.normal", "nausea.only"}},
    {"bppv + migraine hx + hours", "Benigní polohové vertigo (BPPV)",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "migraine.history",
      "attack.photophobia", "exam.positional"}},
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
    {"meniere slow hl", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.slow", "tinnitus.fluctuating",
      "ear.fullness"}},
    {"meniere constant tinnitus", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.fluctuating", "tinnitus.constant",
      "nausea.vomiting"}},
    {"meniere hearing sudden label", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.sudden", "tinnitus.fluctuating",
      "ear.fullness", "nausea.vomiting"}},
    {"meniere elderly", "Ménièrova choroba",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.fluctuating", "ear.fullness", "age.old",
      "nausea.vomiting"}},
    {"meniere anxiety", "Ménièrova choroba",
     {"sensation.spin", "sensation.unsteady", "course.attacks", "duration.hours", "hearing.fluctuating",
      "tinnitus.fluctuating", "history.anxiety", "worse.stress"}},
    {"meniere seconds drop", "Ménièrova choroba",
     {"course.attacks", "duration.seconds", "hearing.fluctuating", "ear.fullness", "tests.audiogram"}},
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
    {"vm hours vomit only migraine hx", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.hours", "nausea.vomiting", "hearing.normal",
      "migraine.history"}},
    {"vm motion and kinetosis young", "Vestibulární migréna",
     {"course.attacks", "duration.minutes", "worse.headmove", "migraine.motion", "migraine.family",
      "attack.photophobia", "age.young"}},
    {"vm anxiety visual", "Vestibulární migréna",
     {"sensation.rocking", "course.attacks", "duration.hours", "provoke.visual", "migraine.history",
      "attack.photophobia", "history.anxiety", "age.middle"}},
    {"vm seconds positional", "Vestibulární migréna",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.lying", "migraine.history",
      "attack.headache", "attack.photophobia", "age.young"}},
    {"vm aura only", "Vestibulární migréna",
     {"course.attacks", "duration.minutes", "attack.aura", "migraine.history", "nausea.only"}},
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
    {"vn no vomit", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "worse.headmove", "hearing.normal", "nausea.only",
      "exam.peripheral"}},
    {"vn no exam elderly", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "hearing.normal", "neuro.none",
      "worse.headmove", "age.old"}},
    {"vn unsteady oscillopsia", "Vestibulární neuronitida",
     {"sensation.unsteady", "course.acute", "duration.days", "oscillopsia.rest", "worse.headmove",
      "nausea.vomiting", "onset.viral"}},
    {"vn cannot stand", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "neuro.stance", "nausea.vomiting", "hearing.normal",
      "exam.peripheral"}},
    {"vn elderly risk cannot stand", "Vestibulární neuronitida",
     {"sensation.spin", "course.acute", "duration.days", "neuro.stance", "nausea.vomiting", "vascular.risk",
      "age.old", "exam.peripheral", "neuro.none"}},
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
    {"stroke headache ataxia", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "neuro.stance", "vascular.neck",
      "age.old"}},
    {"tia isolated elderly", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.attacks", "duration.minutes", "trigger.none", "vascular.risk", "age.old"}},
    {"tia isolated af", "Vertebrobazilární CMP / TIA",
     {"course.attacks", "duration.minutes", "vascular.stroke", "vascular.risk", "age.old"}},
    {"stroke young dissection diplopia", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "vascular.neck", "neuro.bulbar", "age.young"}},
    {"stroke vomiting no signs but risk", "Vertebrobazilární CMP / TIA",
     {"sensation.spin", "course.acute", "duration.days", "nausea.vomiting", "neuro.stance", "vascular.risk",
      "vascular.stroke", "age.old"}},
    {"stroke numbness face", "Vertebrobazilární CMP / TIA",
     {"sensation.unsteady", "course.acute", "neuro.limbs", "neuro.bulbar", "vascular.risk"}},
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
    {"vp elderly", "Vestibulární paroxysmie",
     {"sensation.spin", "course.attacks", "duration.seconds", "trigger.none", "short.stereotyped", "age.old"}},
    {"vp young", "Vestibulární paroxysmie",
     {"sensation.spin", "course.attacks", "duration.seconds", "short.stereotyped", "short.ear", "age.young",
      "hearing.normal"}},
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
    {"pppd panic", "Posturálně-percepční závrať (PPPD)",
     {"sensation.unsteady", "course.chronic", "history.anxiety", "provoke.visual", "worse.stress"}},
    {"pppd no trigger known", "Posturálně-percepční závrať (PPPD)",
     {"sensation.rocking", "sensation.unsteady", "course.chronic", "worse.upright", "provoke.visual",
      "nausea.none"}},
    {"pppd after concussion", "Posturálně-percepční závrať (PPPD)",
     {"sensation.unsteady", "course.chronic", "onset.trauma", "onset.event", "provoke.visual", "worse.headmove",
      "history.anxiety"}},
    {"pppd with oscillopsia", "Posturálně-percepční závrať (PPPD)",
     {"sensation.rocking", "course.chronic", "provoke.visual", "worse.upright", "oscillopsia.walking",
      "onset.event"}},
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
    {"bvp elderly unsteady upright", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.upright", "worse.dark", "age.old"}},
    {"bvp meningitis child", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "history.neuro", "oscillopsia.walking", "age.young"}},
    {"bvp bilateral meniere", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "oscillopsia.walking", "hearing.fluctuating",
      "exam.bilateral"}},
    {"bvp with visual", "Bilaterální vestibulopatie",
     {"sensation.unsteady", "course.chronic", "worse.dark", "provoke.visual", "oscillopsia.walking",
      "exam.bilateral"}},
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
    {"scd hearing loss", "Dehiscence horního kanálku (SCD)",
     {"ear.autophony", "ear.fullness", "tinnitus.pulsatile", "hearing.slow"}},
    {"scd sound vertigo only", "Dehiscence horního kanálku (SCD)",
     {"sensation.spin", "course.attacks", "duration.seconds", "provoke.sound", "age.middle"}},
    {"scd pressure fullness", "Dehiscence horního kanálku (SCD)",
     {"provoke.pressure", "ear.fullness", "ear.autophony", "age.middle", "course.attacks"}},
    {"scd tullio oscillopsia", "Dehiscence horního kanálku (SCD)",
     {"provoke.sound", "oscillopsia.sound", "tinnitus.pulsatile"}},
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
    {"ort elderly unsteady", "Ortostatická závrať",
     {"sensation.unsteady", "sensation.faint", "provoke.standup", "worse.upright", "age.old"}},
    {"ort parkinson", "Ortostatická závrať",
     {"sensation.faint", "sensation.unsteady", "course.attacks", "provoke.standup", "orthostatic.pressure",
      "worse.upright", "age.old", "nausea.none"}},
    {"ort young syncope", "Ortostatická závrať",
     {"sensation.faint", "provoke.standup", "orthostatic.presyncope", "age.young"}},
    {"ort with bppv-like", "Ortostatická závrať",
     {"sensation.faint", "course.attacks", "duration.seconds", "provoke.standup", "trigger.tilt",
      "orthostatic.relief", "history.antihypertensive"}},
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
    {"lab no viral", "Labyrintitida / náhlá hluchota",
     {"sensation.spin", "course.acute", "duration.days", "hearing.sudden", "nausea.vomiting"}},
    {"lab otitis media child", "Labyrintitida / náhlá hluchota",
     {"sensation.spin", "course.acute", "hearing.sudden", "ear.pain", "onset.otitis", "nausea.vomiting",
      "age.young"}},
    {"sudden deafness no vertigo label", "Labyrintitida / náhlá hluchota",
     {"hearing.sudden", "tinnitus.sudden", "ear.fullness", "sensation.unsteady"}},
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
    {"vs with vertigo spells", "Vestibulární schwannom (neurinom)",
     {"sensation.spin", "course.attacks", "duration.hours", "hearing.slow", "tinnitus.constant", "tests.mri_vs"}},
    {"vs elderly unsteady", "Vestibulární schwannom (neurinom)",
     {"sensation.unsteady", "course.chronic", "hearing.slow", "age.old", "worse.dark"}},
    {"vs fullness tinnitus", "Vestibulární schwannom (neurinom)",
     {"hearing.slow", "tinnitus.constant", "ear.fullness"}},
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
