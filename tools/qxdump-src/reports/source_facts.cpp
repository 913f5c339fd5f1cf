#include "reports/source_facts.h"

#include <cstdio>

#include "common/text.h"
#include "reports/report_json.h"

namespace qxdump {

using json::Value;

namespace {

// Zero, each bit alone, every bit, then patterns that a wrong shift, a
// wrong width or anything but a plain extraction answers differently.
std::vector<uint32_t> helper_arguments() {
    std::vector<uint32_t> arguments = {0};
    for (int bit = 0; bit < 32; ++bit)
        arguments.push_back(1u << bit);
    for (uint32_t pattern : {0xFFFFFFFFu, 0xAAAAAAAAu, 0x55555555u, 0x33333333u, 0xCCCCCCCCu,
                             0x0F0F0F0Fu, 0xF0F0F0F0u, 0x00FF00FFu, 0xFF00FF00u, 0x0000FFFFu,
                             0xFFFF0000u, 0x7FFFFFFFu, 0x80000001u, 0x12345678u, 0x87654321u,
                             0xDEADBEEFu})
        arguments.push_back(pattern);
    // A fixed pseudo-random series, the same every run.
    uint32_t x = 2463534242u;
    for (int i = 0; i < 16; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        arguments.push_back(x);
    }
    return arguments;
}

// Only helpers whose own probes all answered are called again: one that
// faulted or hung has its finding already, and no source form.
Value helper_probes(const Inspection &in, Module &module) {
    const std::vector<uint32_t> arguments = helper_arguments();
    std::vector<CallRequest> requests;
    std::vector<bool> probed(in.helperNames.size(), false);
    for (size_t h = 0; h < in.helperNames.size(); ++h) {
        bool answered =
            module.callable(export_named(in.helperNames[h])) && module.calls_stopped().empty();
        for (const auto &p : in.probes)
            answered = answered && p.results[h].has_value();
        probed[h] = answered;
        if (answered)
            for (uint32_t argument : arguments)
                requests.push_back({protocol::CallShape::BitField, in.helperNames[h], argument});
    }
    const std::vector<CallResult> results =
        requests.empty() ? std::vector<CallResult>{} : module.calls(requests);
    if (!requests.empty())
        module.linger(); // its findings are the inspection's, seen there already
    Value helpers = Value::object();
    size_t next = 0;
    for (size_t h = 0; h < in.helperNames.size(); ++h) {
        Value o = Value::object();
        Value probes = Value::array();
        std::string problem = probed[h] ? "" : "its probes did not all answer";
        if (probed[h]) {
            for (uint32_t argument : arguments) {
                const CallResult &c = results[next++];
                if (c.replied && !c.replies.empty()) {
                    Value p = Value::object();
                    p.set("argument", hex(argument, 8));
                    p.set("result", c.replies[0].result);
                    probes.push(std::move(p));
                } else if (problem.empty()) {
                    problem = std::string(in.helperNames[h]) + "(" + hex(argument, 8) + "): " +
                              (c.failure.empty() ? "not called" : c.failure);
                }
            }
        }
        o.set("problem", problem.empty() ? Value() : Value(problem));
        o.set("probes", std::move(probes));
        helpers.set(in.helperNames[h], std::move(o));
    }
    return helpers;
}

Value resource_name(const ResourceName &n) {
    return n.named() ? Value(utf8(n.text)) : Value(static_cast<unsigned>(n.id));
}

// Every language of every resource, as LoadResource hands the bytes over;
// each one's hex is made only as it is printed.
Value stored_resources(const Resources &resources) {
    std::vector<std::pair<const ResourceEntry *, WORD>> stored;
    for (const auto &e : resources.entries())
        for (WORD language : e.languages)
            stored.emplace_back(&e, language);
    return Value::lazy_array(stored.size(), [&resources, stored](size_t i) {
        const auto &[e, language] = stored[i];
        Value o = Value::object();
        o.set("type", resource_name(e->type));
        o.set("name", resource_name(e->name));
        o.set("language", static_cast<unsigned>(language));
        auto data = resources.find(e->type, e->name, language);
        const std::string problem = data ? "" : resources.fetch_problem(*e);
        o.set("problem", data ? Value() : Value(problem.empty() ? "not read" : problem));
        o.set("bytes", data ? Value(hex_bytes(std::vector<uint8_t>(data->data,
                                                                   data->data + data->size)))
                            : Value());
        return o;
    });
}

} // namespace

void print_source_facts(const Inspection &in, const Resources &resources, Module &module) {
    Value doc = Value::object();
    doc.set("schema", sourceSchema);
    doc.set("helpers", helper_probes(in, module));
    doc.set("stored", stored_resources(resources));
    doc.set("inspection", inspection_json(in, resources));
    doc.print(stdout);
}

} // namespace qxdump
