/*
 * Fills a content set with made-up cases by drawing their varying parts from a random generator
 * with a fixed seed. It first scans the existing cases for a free range of ids and the categories
 * for usable ones, then builds the cases one by one. The order of the draws is part of the result:
 * adding, removing or moving one changes the cases that follow.
 */
#include "CaseGenerator.h"

#include <algorithm>
#include <random>

namespace tribolan::server {

void CaseGenerator::addTo(ContentSet& content, int count) {
    if (count <= 0) return;
    long long firstId = 1;
    for (const auto& item : content.cases) {
        firstId = std::max(firstId, item.id + 1);
        // Step and reference ids are divided by 100 because new ones are built as id * 100 plus a
        // small number. A step 1251 gives 1251 / 100 + 1 = 13, so new ids start at 1301 and cannot
        // meet it.
        for (const auto& step : item.steps)
            firstId = std::max(firstId, step.id / 100 + 1);
        for (const auto& reference : item.references) {
            firstId = std::max(firstId, reference.id / 100 + 1);
        }
    }
    std::vector<long long> categories;
    for (const auto& category : content.categories) {
        if (category.enabled && !category.deleted) categories.push_back(category.id);
    }
    if (categories.empty()) categories.push_back(1);

    // mt19937's output sequence is fixed by the standard, so the cases are the same everywhere.
    std::mt19937 random(20150307u);
    for (int n = 0; n < count; ++n) {
        long long id = firstId + n;
        std::string number = std::to_string(id);
        ContentCase item;
        item.id = id;
        // Takes the categories in turn: with categories 3 and 7, the cases get 3, 7, 3 and so on.
        // The list is never empty here, so the remainder is defined.
        item.categoryId = categories[static_cast<std::size_t>(n) % categories.size()];
        item.title = "Relato do Cliente: caso sintético " + number;
        item.text = "Sou o cliente do caso sintético " + number +
                    ". Este relato foi gerado para testes de carga do servidor e descreve, em "
                    "poucas linhas, um conflito fictício que precisa de orientação jurídica.";
        item.answer1 = "Aceitar o caso";
        item.answer2 = "Recusar o caso";
        // The draws use a plain remainder because the standard's distribution classes may give
        // different numbers on different library implementations.
        item.correctAnswer = 1 + static_cast<int>(random() % 2);
        item.wrongFeedback = "Resposta errada no caso sintético " + number + ".";
        item.level = static_cast<int>(random() % 4);
        item.npc = random() % 5 == 0 ? 1 : 0;
        item.source = "generated case " + number;
        int referenceCount = static_cast<int>(random() % 3);
        for (int k = 1; k <= referenceCount; ++k) {
            ContentReference reference;
            reference.id = id * 100 + k;
            reference.type = "T";
            reference.description = "Referência " + std::to_string(k) + " do caso " + number;
            reference.url = "Texto de lei fictício número " + std::to_string(k) + ".";
            item.references.push_back(std::move(reference));
        }
        int stepCount = 1 + static_cast<int>(random() % 3);
        for (int k = 1; k <= stepCount; ++k) {
            ContentStep step;
            // The offset of 50 keeps steps apart from references: case 13 has references from 1301
            // and steps from 1351.
            step.id = id * 100 + 50 + k;
            step.title = "Pergunta " + std::to_string(k);
            step.proposition = "Qual é a resposta certa da pergunta " + std::to_string(k) +
                               " do caso sintético " + number + "?";
            step.correctAnswer = "A resposta certa";
            // Gives 2 to 4 wrong answers, which fits the four slots; the slots left over stay
            // empty.
            int wrongCount = 2 + static_cast<int>(random() % 3);
            for (int w = 0; w < wrongCount; ++w) {
                step.wrongAnswers[w] = "Resposta errada " + std::to_string(w + 1);
                step.wrongFeedbacks[w] = "Por que a resposta " + std::to_string(w + 1) + " erra.";
            }
            item.steps.push_back(std::move(step));
        }
        content.cases.push_back(std::move(item));
    }
}

} // namespace tribolan::server
