/*
 * Adds the question pager, the true/false widget and the multiple-choice item to a registry, under
 * their class names.
 */
#include "questions/register.h"

#include "questions/mc_item.h"
#include "questions/question_pager.h"
#include "questions/tf_answer_widget.h"

namespace unit::questions {

void registerBehaviours(stage::BehaviourRegistry& registry) {
  registry.add<QuestionPager>("QuestionPager");
  registry.add<TfAnswerWidget>("TfAnswerWidget");
  registry.add<McItem>("McItem");
}

}  // namespace unit::questions
